// The standard single and double rotations of the page tree, with the
// balance convention right height minus left height.
#include "vcavl.h"

bool vc_avl_rotate(WCBC **link) {
  WCBC *n = *link;
  if (n->balance < 0) {
    WCBC *c = n->left;
    if (c->balance <= 0) {  // single right rotation
      bool lower = c->balance != 0;
      n->left = c->right;
      c->right = n;
      if (lower) {
        n->balance = c->balance = 0;
      } else {
        n->balance = -1;
        c->balance = 1;
      }
      *link = c;
      return lower;
    }
    WCBC *g = c->right;  // left-right
    c->right = g->left;
    n->left = g->right;
    g->left = c;
    g->right = n;
    n->balance = g->balance == -1 ? 1 : 0;
    c->balance = g->balance == 1 ? -1 : 0;
    g->balance = 0;
    *link = g;
    return true;
  }
  WCBC *c = n->right;
  if (c->balance >= 0) {  // single left rotation
    bool lower = c->balance != 0;
    n->right = c->left;
    c->left = n;
    if (lower) {
      n->balance = c->balance = 0;
    } else {
      n->balance = 1;
      c->balance = -1;
    }
    *link = c;
    return lower;
  }
  WCBC *g = c->left;  // right-left
  c->left = g->right;
  n->right = g->left;
  g->right = c;
  g->left = n;
  n->balance = g->balance == 1 ? -1 : 0;
  c->balance = g->balance == -1 ? 1 : 0;
  g->balance = 0;
  *link = g;
  return true;
}
