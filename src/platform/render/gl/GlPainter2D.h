#pragma once
#include <unordered_map>
#include <vector>

#include "platform/render/Painter2D.h"
#include "platform/render/gl/GlApi.h"

namespace tv {
class Font;
}

namespace tv::gl {

// Batches sprite quads and glyphs of a frame into one vertex stream and draws it in one call.
// Glyphs are signed-distance bitmaps baked into an atlas the first time they are drawn.
class GlPainter2D : public Painter2D {
public:
    GlPainter2D(Api& gl, Font& font);
    ~GlPainter2D() override;
    GlPainter2D(const GlPainter2D&) = delete;
    GlPainter2D& operator=(const GlPainter2D&) = delete;

    // `bake` draws the built-in sprites' distance fields into the atlas once.
    bool init(GLuint program, GLuint bake);
    void begin(Vec2 screen);
    // Draws what was batched into the bound framebuffer (viewport already set) and empties the batch.
    void flush();
    int quadCount() const { return quadsDrawn_; }

    Vec2 screenSize() const override { return screen_; }
    void sprite(Sprite s, const std::array<Vec2, 4>& corners, Color tint) override;
    void text(std::string_view utf8, Vec2 origin, float pixelSize, Color tint) override;
    Vec2 measureText(std::string_view utf8, float pixelSize) override;

    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakeSize = 48.f;
    // Built-in sprites live in cells along the atlas's first rows; glyphs fill the rest.
    static constexpr int kCell = 96;
    static constexpr float kCellUnit = 40.f;  // atlas pixels from a sprite's centre to its edge
    static constexpr int kSpriteRows = 2;

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t rgba[4];
        float params[4];  // box share, width, height, atlas scale or corner radius
        float lx, ly;     // 0...1 across the quad
    };
    struct Slot {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0, xoff = 0, yoff = 0;
    };
    const Slot& slot(int glyph);
    void quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint, const float params[4]);
    // A rounded box inside the rectangle spanned from `origin` by `ex` and `ey` (its sides).
    void box(Vec2 origin, Vec2 ex, Vec2 ey, float radius, Color tint);
    void bakeSprites(GLuint bake);

    Api& gl_;
    Font& font_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    GLint locScreen_ = -1, locSdf_ = -1;
    size_t vboBytes_ = 0;
    size_t iboQuads_ = 0;
    Vec2 screen_{1280, 720};
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indexScratch_;
    std::unordered_map<int, Slot> slots_;
    int penX_ = 0, penY_ = 0, rowH_ = 0;
    int quadsDrawn_ = 0;
};

}  // namespace tv::gl
