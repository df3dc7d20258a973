#include "platform/storage/BrowserSync.h"

#ifdef TV_WEB
#include <emscripten.h>

namespace tv {

// The page's script (tools/web/pre.js) coalesces requests, so a burst of writes costs one copy.
void storeCommitted() {
    EM_ASM({
        if (Module.tvSyncStore) Module.tvSyncStore();
    });
}

}  // namespace tv
#endif
