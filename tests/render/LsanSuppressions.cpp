// Under X11, SDL keeps a D-Bus connection until SDL_Quit, which the window never calls (see
// Window.cpp); its buffers are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
