#pragma once
// In a browser the store's file lives in memory until the page copies it to the browser's own
// storage; each committed write asks for that copy. Elsewhere the file system is the storage.

namespace tv {

#ifdef TV_WEB
void storeCommitted();
#else
inline void storeCommitted() {}
#endif

}  // namespace tv
