// A bare SDL2 + GL program with nothing of the engine: it draws N triangles as one lit grid over
// the whole 1280 x 720 screen (depth tested, one draw call) and prints the median frame time, so
// the level benchmark can say how far the engine is from drawing the same triangles and nothing
// else.
//
//   triangles_probe --triangles N [--frames F]
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each entry pairs a pointer type with a function name lacking its gl prefix. The list is expanded
// twice, by DECLARE for the pointers and by LOAD in main to fill them, so a new entry needs adding
// only here.
#define GL_FUNCS(X)                                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                 \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                 \
    X(PFNGLBUFFERDATAPROC, BufferData)                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
    X(PFNGLUNIFORM1FPROC, Uniform1f)
#define DECLARE(type, name) type gl##name = nullptr;
// These stay null until LOAD has run, which needs a current context.
GL_FUNCS(DECLARE)

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
uniform float t;
out vec3 n;
void main() {
    n = nrm;
    gl_Position = vec4(pos.x, pos.y + 0.001 * sin(t), pos.z, 1.0);
})";
// The grid's normals are not unit length, so they are normalized per fragment. Light from behind
// clamps to zero, leaving the 0.2 ambient term.
const char* kFragment = R"(#version 330 core
in vec3 n;
out vec4 color;
void main() {
    float l = max(dot(normalize(n), normalize(vec3(0.3, 0.8, 0.5))), 0.0);
    color = vec4(vec3(0.2) + vec3(0.5, 0.6, 0.3) * l, 1.0);
})";

}  // namespace

int main(int argc, char** argv) {
    long triangles = 30000;
    int frames = 200;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The minimum of 2 leaves at least one cell to draw, even when the text is not a number
        // and atol gives 0.
        if (a == "--triangles" && i + 1 < argc) triangles = std::max(2L, std::atol(argv[++i]));
        else if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
    }
    // The final 0 keeps a value already set by the caller. Both variables are set before SDL
    // starts, since the video driver is chosen in SDL_Init.
    setenv("LP_NUM_THREADS", "2", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // Attributes count only for windows and contexts created after them; 3.3 core matches the
    // shaders' #version 330.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return 1;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) return 1;
    // No waiting for vertical sync, which would otherwise be timed as part of the frame.
    SDL_GL_SetSwapInterval(0);
#define LOAD(type, name) gl##name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    GL_FUNCS(LOAD)

    // A grid of cells a little wider than tall, two triangles each, gently waved so the normals vary.
    const long cells = triangles / 2;
    // Rounding down can draw slightly fewer triangles than asked: 30000 gives 15000 cells, 163
    // columns and 92 rows, so 14996 cells or 29992 triangles.
    const int cols = std::max(1, int(std::sqrt(double(cells) * 16.0 / 9.0)));
    const int rows = std::max(1, int(cells / cols));
    std::vector<float> v;
    // 36 floats per cell: six vertices of three position and three normal floats.
    v.reserve(size_t(cols) * size_t(rows) * 36);
    // Positions are already in clip space, as the shader applies no projection. Depth stays within
    // 0.45 to 0.55, so the wave is never clipped.
    auto vertex = [&](int x, int y) {
        float fx = float(x) / float(cols), fy = float(y) / float(rows);
        float h = 0.05f * std::sin(fx * 40.f) * std::cos(fy * 30.f);
        v.insert(v.end(), {fx * 2 - 1, fy * 2 - 1, 0.5f + h, std::cos(fx * 40.f) * 0.5f, 1.f, std::sin(fy * 30.f) * 0.5f});
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            vertex(x, y), vertex(x + 1, y), vertex(x + 1, y + 1);
            vertex(x, y), vertex(x + 1, y + 1), vertex(x, y + 1);
        }
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // The stride is six floats, 24 bytes, with the normal 12 bytes in. The pointers are offsets
    // into the buffer bound at this moment.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &kVertex, nullptr);
    glShaderSource(fs, 1, &kFragment, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glUseProgram(prog);
    const GLint t = glGetUniformLocation(prog, "t");
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 1280, 720);

    std::vector<double> ms;
    // The first 20 frames are drawn but not recorded, leaving exactly the requested number of
    // samples.
    for (int f = 0; f < frames + 20; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The shift is at most 0.001 of clip space, about a third of a pixel.
        glUniform1f(t, float(f));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 6));
        // Blocks until the drawing is done, so the sample covers rendering and not just queuing
        // the commands.
        glFinish();
        SDL_GL_SwapWindow(w);
        if (f >= 20) ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // For an even count this takes the upper middle sample. The triangle count comes from the
    // vertex data, 18 floats each, so it is the number really drawn.
    std::printf("probe.frame: %.2f ms (%ld triangles)\n", ms[ms.size() / 2], long(v.size() / 18));
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
