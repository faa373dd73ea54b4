/* host.c - a small C host built against an installed Orvex: it makes a world with a box model
 * and an offscreen window, and prints "orvex host ok" when the library answers as it should. */
#include <Orvex.h>
#include <stdio.h>

int main(void) {
  HWND window = ztCreateOffscreenWindow(16, 16);
  if (window == NULL) {
    fprintf(stderr, "host: no offscreen window\n");
    return 1;
  }
  ztDestroyOffscreenWindow(window);
  if (ztStrCmpi("Arial", "ARIAL") != 0) {
    fprintf(stderr, "host: ztStrCmpi disagrees\n");
    return 1;
  }
  void* node = ztNew(ZT_TYPE_MODEL_NODE);
  if (node == NULL) {
    fprintf(stderr, "host: no model node\n");
    return 1;
  }
  ztDelete(ZT_TYPE_MODEL_NODE, node);
  printf("orvex host ok\n");
  return 0;
}
