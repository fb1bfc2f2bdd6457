// The conversion map and the comparison mask of the member header, handed
// to the data-representation service of module 2.
#include "datalib.h"

const word WC_UHB_map[] = {
    0x09000000u,                                                  // begin
    0x07400008u,                                                  // 0 raw 8
    0x07400001u, 0x07400001u, 0x07400001u, 0x07400001u,           // 8-11
    0x07400010u,                                                  // 12 type identifier
    0x07400018u, 0x07400018u,                                     // 28, 52 representations
    0x07400008u,                                                  // 76
    0x06400008u, 0x06400020u, 0x06400020u, 0x06400008u,           // 84 magic, name, label, type
    0x05000001u, 0x05000001u, 0x05000001u, 0x05000001u,           // 164-188 datetimes, offsets
    0x1B000001u, 0x1B000001u,                                     // 196 header size, 200 page size
    0x01000001u,                                                  // 204 page count
    0x1B400001u, 0x1B400001u,                                     // 208 flags, 212
    0x06400008u,                                                  // 216 release
    0x06400010u, 0x06400010u, 0x06400010u, 0x06400010u,           // 224-272 host texts
    0x07400004u, 0x07400004u, 0x07400004u, 0x07400004u,           // 288-300 key, passwords
    0x1B000001u, 0x1B000001u,                                     // 304 header words A
    0x06400008u,                                                  // 312 cipher name
    0x1B400001u, 0x1B400001u,                                     // 320 header words B
    0x07400008u,                                                  // 328 raw creation datetime
    0x0A000000u,                                                  // end
};

const uint8_t WC_UHB_mask[24] = {0xff, 0xff, 0xff, 0x00, 0xff, 0x00, 0x00, 0xff,
                                 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0xf0,
                                 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0xff, 0xff};
