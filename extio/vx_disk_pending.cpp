// The disk device and the record-format engines stood here as entry points
// answering W_ENOSUP until their own files arrived; all of them are now
// built (vx_disk_*.cpp and the engine files), so nothing is pending.
