#include "platform/render/gl/GlTargets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tv::gl {

Targets::~Targets() {
    if (!gl_.DeleteFramebuffers) return;
    free(scene_);
    free(screen_);
    free(resolve_);
    if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl_.DeleteTextures(1, &shadowTex_);
    for (Texture& t : glow_) {
        if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
        if (t.tex) gl_.DeleteTextures(1, &t.tex);
    }
}

void Targets::init() {
    GLint fbo = 0;
    gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    window_ = GLuint(fbo);
    // A window made without depth (its view is drawn offscreen anyway) can never take the view
    // straight. If the driver cannot say, it is taken to have one, as asked for by default.
    GLint type = GL_FRAMEBUFFER_DEFAULT;
    gl_.GetError();
    gl_.GetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, window_ ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    windowDepth_ = gl_.GetError() != GL_NO_ERROR || type != GL_NONE;
}

void Targets::free(Target& t) {
    if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
    if (t.color && t.colorTexture()) gl_.DeleteTextures(1, &t.color);
    else if (t.color) gl_.DeleteRenderbuffers(1, &t.color);
    if (t.depth) gl_.DeleteRenderbuffers(1, &t.depth);
    t = {};
}

void Targets::ensure(Target& t, int w, int h, int samples, bool depth) {
    if (t.fbo && t.w == w && t.h == h && t.samples == samples && t.hasDepth == depth) return;
    free(t);
    t.w = w;
    t.h = h;
    t.samples = samples;
    t.hasDepth = depth;
    gl_.GenFramebuffers(1, &t.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.colorTexture()) {
        gl_.GenTextures(1, &t.color);
        gl_.BindTexture(GL_TEXTURE_2D, t.color);
        // On desktop GL in the window's own byte order: a software rasteriser copies such a
        // picture to the window row by row, but one in another order pixel by pixel in its shader.
        // (An unsized format takes the order of the data given.)
        if (gl_.es) gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        t.filter = GL_NEAREST;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        gl_.GenRenderbuffers(1, &t.color);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, t.color);
        gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    if (depth) {
        gl_.GenRenderbuffers(1, &t.depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        if (samples > 0) gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logWarning("renderer: offscreen target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

void Targets::ensureShadowMap(int size) {
    if (size == shadowSize_ && shadowTex_) return;
    if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl_.DeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = size;
    if (size <= 0) return;
    gl_.GenTextures(1, &shadowTex_);
    gl_.BindTexture(GL_TEXTURE_2D, shadowTex_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of the compare softens every tap's edge (four texels each). Nearest saves a
    // CPU rasteriser only about a sixth of the shadows' cost and leaves stair-stepped edges.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Past the map's edge is lit: a border at the far depth on desktop GL (GL ES tests it in the
    // shader instead).
    if (gl_.es) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        const float far[4] = {1, 1, 1, 1};
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        gl_.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    }
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.GenFramebuffers(1, &shadowFbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    gl_.DrawBuffers(1, &none);
    gl_.ReadBuffer(GL_NONE);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("renderer: shadow map target is incomplete; shadows off");
        gl_.DeleteFramebuffers(1, &shadowFbo_);
        gl_.DeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadowSize_ = 0;
    }
}

void Targets::begin(int sw, int sh, int dw, int dh, float renderScale, int samples, bool keepLast, int shadowMapSize,
                    bool glow) {
    screenW_ = std::max(1, sw);
    screenH_ = std::max(1, sh);
    drawW_ = std::max(1, dw);
    drawH_ = std::max(1, dh);
    sceneW_ = std::max(1, int(std::lround(float(screenW_) * renderScale)));
    sceneH_ = std::max(1, int(std::lround(float(screenH_) * renderScale)));
    samples_ = samples;

    screenOffscreen_ = keepLast || glow || screenW_ != drawW_ || screenH_ != drawH_;
    const bool fullSize = samples == 0 && sceneW_ == screenW_ && sceneH_ == screenH_;
    direct_ = windowDepth_ && !screenOffscreen_ && fullSize;
    // A window without depth takes a full-size view in one copy at the end, the 2D already on it.
    sceneIsScreen_ = !windowDepth_ && !screenOffscreen_ && fullSize;
    if (screenOffscreen_) ensure(screen_, screenW_, screenH_, 0, false);
    else if (screen_.fbo) free(screen_);
    if (!direct_) ensure(scene_, sceneW_, sceneH_, samples, true);
    else if (scene_.fbo) free(scene_);
    ensureShadowMap(shadowMapSize);
    haveFrame_ = false;
}

void Targets::ensure(Texture& t, int w, int h) {
    if (t.fbo && t.w == w && t.h == h) return;
    if (!t.fbo) {
        gl_.GenFramebuffers(1, &t.fbo);
        gl_.GenTextures(1, &t.tex);
    }
    t.w = w;
    t.h = h;
    gl_.BindTexture(GL_TEXTURE_2D, t.tex);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logWarning("renderer: glow target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

void Targets::ensureGlow() {
    const int hw = std::max(1, screenW_ / 2), hh = std::max(1, screenH_ / 2);
    ensure(glow_[0], hw, hh);
    ensure(glow_[1], std::max(1, hw / 2), std::max(1, hh / 2));
    ensure(glow_[2], std::max(1, hw / 2), std::max(1, hh / 2));
}

void Targets::copyForGlow() {
    // The glow always draws offscreen (see begin), so the screen is a target of ours.
    copy(screen_, glow_[0].fbo, glow_[0].w, glow_[0].h, false);
}

void Targets::blit(GLuint src, int sw, int sh, GLuint dst, int dw, int dh, bool linear) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    gl_.BlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
}

void Targets::copy(Target& src, GLuint dst, int dw, int dh, bool linear) {
    if (!src.colorTexture() || !copyProgram_) {
        blit(src.fbo, src.w, src.h, dst, dw, dh, linear);
        return;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, dst);
    gl_.Viewport(0, 0, dw, dh);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.UseProgram(copyProgram_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, src.color);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    if (filter != src.filter) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        src.filter = filter;
    }
    gl_.BindVertexArray(emptyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    gl_.BindVertexArray(0);
}

void Targets::resolveScene() {
    const GLuint screenFbo = this->screenFbo();
    if (!direct_ && !sceneIsScreen_) {
        bool sameSize = sceneW_ == screenW_ && sceneH_ == screenH_;
        // A multisampled image resolves only at its own size and into its own format, which the
        // window's (a browser canvas without alpha, say) need not be; resolve, then copy.
        if (scene_.samples > 0 && (!sameSize || screenFbo == window_)) {
            ensure(resolve_, sceneW_, sceneH_, 0, false);
            blit(scene_.fbo, sceneW_, sceneH_, resolve_.fbo, sceneW_, sceneH_, false);
            copy(resolve_, screenFbo, screenW_, screenH_, true);
        } else if (scene_.samples > 0) {
            blit(scene_.fbo, sceneW_, sceneH_, screenFbo, screenW_, screenH_, false);
        } else {
            // A software rasteriser filters a copy at the same size too: at texel centres that
            // changes no pixel, and its row path has a vector loop only for filtered rows.
            copy(scene_, screenFbo, screenW_, screenH_, !sameSize || cpuRasteriser_);
            // It fills a tile by rows only when nothing else is drawn on it in the same batch: the
            // 2D pass after the copy would send every tile it touches back to shading pixel by
            // pixel. (A tiled GPU would store and reload the screen here instead.)
            if (cpuRasteriser_) gl_.Flush();
        }
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    gl_.Viewport(0, 0, screenW_, screenH_);
}

void Targets::present() {
    if (screenOffscreen_) {
        copy(screen_, window_, drawW_, drawH_, screenW_ != drawW_ || screenH_ != drawH_);
        haveFrame_ = true;
    } else if (sceneIsScreen_) {
        copy(scene_, window_, drawW_, drawH_, cpuRasteriser_);  // filtered for the row path, as above
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, window_);
}

bool Targets::read(Image& out) {
    GLuint src;
    int w, h;
    if (screenOffscreen_ && haveFrame_) {
        src = screen_.fbo;
        w = screenW_;
        h = screenH_;
    } else {
        src = window_;
        w = drawW_;
        h = drawH_;
    }
    if (w <= 0 || h <= 0) return false;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, src);
    if (src == 0) gl_.ReadBuffer(GL_BACK);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, window_);
    if (gl_.GetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(raw.size());
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[size_t(y) * rowBytes], &raw[size_t(h - 1 - y) * rowBytes], rowBytes);
    return true;
}

}  // namespace tv::gl
