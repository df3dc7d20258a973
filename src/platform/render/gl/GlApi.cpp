/*
 * Fills the table of GL function pointers by asking the loader for each listed name.
 */
#include "platform/render/gl/GlApi.h"

namespace tv::gl {

bool Api::load(Loader loader, const char** missing) {
// Stops at the first null, leaving earlier pointers set and later ones untouched.
#define TV_GL_LOAD(type, name)                                       \
    name = reinterpret_cast<type>(loader("gl" #name));                \
    if (!name) {                                                     \
        if (missing) *missing = "gl" #name;                           \
        return false;                                                \
    }
    TV_GL_FUNCTIONS(TV_GL_LOAD)
#undef TV_GL_LOAD
    return true;
}

}  // namespace tv::gl
