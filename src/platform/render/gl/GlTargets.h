#pragma once
// Where a GL frame is drawn: straight into the window when nothing asks otherwise, or into an
// offscreen scene target (render scale, multisampling) and screen target (a kept last frame, a
// drawable of another size), copied onwards at the end. The sun's shadow map, and reading the
// finished frame back.
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlApi.h"

namespace tv::gl {

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0, samples = 0;
    bool hasDepth = false;
    // Without multisampling the colour is a texture, so it is copied on by a draw of our own.
    bool colorTexture() const { return samples == 0; }
    GLint filter = 0;  // the texture's filter as last set
};

class Targets {
public:
    explicit Targets(Api& gl) : gl_(gl) {}
    ~Targets();
    // The window's own framebuffer is not always 0 (some platforms hand out an object).
    void init();
    // The program and empty vertex array copies draw with (kCopyVs's two triangles, kCopyFs).
    void setCopyProgram(GLuint program, GLuint emptyVao) {
        copyProgram_ = program;
        emptyVao_ = emptyVao;
    }

    // A rasteriser on the CPU: the frame is sent off in parts where that lets it fill by rows.
    void setCpuRasteriser(bool on) { cpuRasteriser_ = on; }

    // Lays the frame out and makes the targets it needs. The glow reads the finished picture
    // back, which a window's framebuffer (multisampled, say) need not allow: it draws offscreen.
    void begin(int screenW, int screenH, int drawW, int drawH, float renderScale, int samples, bool keepLast,
               int shadowMapSize, bool glow);
    // The 3D view's framebuffer and size.
    GLuint sceneFbo() const { return direct_ ? window_ : scene_.fbo; }
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    int samples() const { return samples_; }
    // Copies the 3D view to the screen target and binds it for the 2D pass.
    void resolveScene();
    // The screen target to the window, then the window bound again.
    void present();
    // The finished frame: the kept last frame if there is one, else the window's back buffer.
    bool read(Image& out);

    // The framebuffer the 2D pass draws into (bound by resolveScene) and its size.
    GLuint screenFbo() const { return screenOffscreen_ ? screen_.fbo : sceneIsScreen_ ? scene_.fbo : window_; }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    // The glow's textures: 0 the picture at half size, 1 and 2 the glow at quarter size.
    void ensureGlow();
    // Copies the screen framebuffer into glow texture 0 (every other pixel: small bright spots
    // keep their full brightness).
    void copyForGlow();
    GLuint glowFbo(int i) const { return glow_[i].fbo; }
    GLuint glowTexture(int i) const { return glow_[i].tex; }
    int glowWidth(int i) const { return glow_[i].w; }
    int glowHeight(int i) const { return glow_[i].h; }

    GLuint shadowFbo() const { return shadowFbo_; }
    GLuint shadowMap() const { return shadowTex_; }
    int shadowSize() const { return shadowSize_; }

private:
    void ensure(Target& t, int w, int h, int samples, bool depth);
    void free(Target& t);
    void ensureShadowMap(int size);
    void blit(GLuint src, int sw, int sh, GLuint dst, int dw, int dh, bool linear);
    // A whole target onto another framebuffer (scaled to dw x dh): a draw when the colour is a
    // texture and the program is there, else a blit.
    void copy(Target& src, GLuint dst, int dw, int dh, bool linear);

    struct Texture {
        GLuint fbo = 0, tex = 0;
        int w = 0, h = 0;
    };
    void ensure(Texture& t, int w, int h);

    Api& gl_;
    Texture glow_[3];
    GLuint window_ = 0;
    GLuint copyProgram_ = 0, emptyVao_ = 0;
    Target scene_, screen_, resolve_;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    int samples_ = 0;
    int screenW_ = 0, screenH_ = 0, drawW_ = 0, drawH_ = 0, sceneW_ = 0, sceneH_ = 0;
    bool windowDepth_ = true;       // the window's framebuffer has a depth buffer
    bool cpuRasteriser_ = false;
    bool direct_ = true;            // the 3D view draws straight into the window
    bool screenOffscreen_ = false;  // 2D draws into screen_, then it is blitted to the window
    bool sceneIsScreen_ = false;    // 2D draws over the view in scene_, then it is copied to the window
    bool haveFrame_ = false;        // screen_ holds a finished frame
};

}  // namespace tv::gl
