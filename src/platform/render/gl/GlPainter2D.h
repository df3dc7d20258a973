#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Painter2D.h"
#include "platform/render/gl/GlApi.h"

namespace tv::gl {

// Batches sprite quads and glyphs of a frame into one vertex stream and draws it in a few calls.
// Glyphs are signed-distance bitmaps baked into an atlas the first time they are drawn.
//
// A box's inside, where the distance shader would give full cover anyway, is drawn by a plain
// colour shader; only its rim is worked out per pixel, by a shader of its own that reads no
// texture (glyphs and icons take the atlas's). Quads of the three kinds are gathered into runs, a
// quad moving forward past others only when it overlaps none of them, so what is drawn over what
// never changes. The vertex stream is sent again only from its first changed quad, and a
// frame whose quads are all the last frame's is neither gathered nor sent again.
//
// Widgets keep their quads in records (see PaintRecord): a kept widget costs a copy of its
// vertices, not its layout and glyphs.
class GlPainter2D : public Painter2D {
public:
    GlPainter2D(Api& gl, Font& font);
    ~GlPainter2D() override;
    GlPainter2D(const GlPainter2D&) = delete;
    GlPainter2D& operator=(const GlPainter2D&) = delete;

    // `program` draws glyphs and icons from the atlas, `box` the rims of boxes, `flat` their
    // insides in their colour; `bake` draws the built-in sprites' distance fields into the atlas once.
    bool init(GLuint program, GLuint box, GLuint flat, GLuint bake);
    // A file in which the built-in sprites' part of the atlas is kept between runs, so a start
    // reads it instead of drawing it again (empty: drawn every run). Before the first frame.
    void setSpriteCache(std::string path) { spriteCache_ = std::move(path); }
    // Fills the sprites' part of the atlas once, from the kept file when it holds this build's
    // sprites for this driver, else by drawing them (and keeping the result). Call outside any
    // pass: it changes the bound framebuffer's viewport.
    void prepareSprites();
    bool spritesReady() const { return spritesReady_; }
    bool spritesFromCache() const { return spritesFromCache_; }
    // The part of a baked sprite's cell its quad is cut to (x, y low then high, 0...1 of the
    // cell); with cutting off (for tests: the pixels must not change), the cell inside its outer
    // texel ring.
    Vec4 spriteCover(Sprite s) const { return cutSprites_ ? spriteCover_[size_t(s)] : kCellInside; }
    void setSpriteCutting(bool on) { cutSprites_ = on; }
    // Glyph quads are cut the same way, to the part of their bitmap with cover at the size drawn;
    // the part of a character's bitmap (as spriteCover) at an em of `pixelSize`.
    void setGlyphCutting(bool on) { cutGlyphs_ = on; }
    Vec4 glyphCover(uint32_t codepoint, float pixelSize);
    // Boxes are drawn in pieces, flat where they have full cover; off (for tests: the pixels must
    // not change), each is one quad worked out per pixel.
    void setBoxSplitting(bool on) { splitBoxes_ = on; }
    void begin(Vec2 screen);
    // Draws what was batched into the bound framebuffer (viewport already set) and empties the batch.
    void flush();
    int quadCount() const { return quadsDrawn_; }
    // Quads of the last frame worked out afresh rather than copied from a record.
    int builtCount() const { return quadsBuilt_; }
    // Draw calls and vertex bytes sent by the last flush.
    int batchCount() const { return batchesDrawn_; }
    size_t bytesSent() const { return bytesSent_; }

    Vec2 screenSize() const override { return screen_; }
    void sprite(Sprite s, const std::array<Vec2, 4>& corners, Color tint) override;
    void text(std::string_view utf8, Vec2 origin, float pixelSize, Color tint) override;
    Vec2 measureText(std::string_view utf8, float pixelSize) override;
    void beginRecord() override;
    bool endRecord(PaintRecord& record) override;
    bool replay(const PaintRecord& record) override;
    Mark mark() const override { return {info_.size(), quadsDrawn_, quadsBuilt_}; }
    void rewind(const Mark& m) override;

    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakeSize = 48.f;
    // Built-in sprites live in cells along the atlas's first rows; glyphs fill the rest.
    static constexpr int kCell = 96;
    static constexpr float kCellUnit = 40.f;  // atlas pixels from a sprite's centre to its edge
    static constexpr int kSpriteRows = 2;
    static constexpr Vec4 kCellInside{1.f / kCell, 1.f / kCell, 1.f - 1.f / kCell, 1.f - 1.f / kCell};
    // Drawn at this many screen pixels per atlas pixel or more, a sprite's zero texels give no
    // cover: the distance reaches kSdfEdge / kSdfScale atlas pixels out, half a pixel less on screen.
    static constexpr float kMinCoverScale = 0.5f / (float(Font::kSdfEdge) / Font::kSdfScale);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t rgba[4];
        float params[4];  // a box: 1, width, height, corner radius; else 0, width, height, atlas scale
        float lx, ly;     // 0...1 across the quad
    };
    // A glyph's distance reaches Font::kSdfPadding atlas pixels out; drawn at s screen pixels per
    // atlas pixel it gives cover only 0.5 / s of them out. Per glyph, the part of its bitmap with
    // cover when that reach is at most 1, 2 ... kCoverLevels texels (filtering's texel included).
    static constexpr int kCoverLevels = 5;
    struct Slot {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0, xoff = 0, yoff = 0;
        uint32_t generation = 0;  // baked into the atlas as it was then (0: never)
        std::array<std::array<uint8_t, 4>, kCoverLevels> cover{};  // columns then rows, low then high
    };
    static void findGlyphCover(Slot& s, const Font::SdfGlyph& g);
    // The bitmap's columns and rows (low then high, top row first) a glyph's quad covers at `k`
    // screen pixels per atlas pixel.
    std::array<int, 4> glyphPart(const Slot& s, float k) const;
    // Which shader draws a quad.
    enum Kind : uint8_t { kAtlas, kBox, kFlat };
    struct QuadInfo {
        Vec2 lo, hi;  // screen bounds
        Kind kind;
    };
    struct Batch {
        Kind kind;
        std::vector<uint32_t> quads;
    };
    const Slot& slot(int glyph);
    void quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint, const float params[4],
              const std::array<Vec2, 4>& local = kWholeQuad, Kind kind = kAtlas);
    static constexpr std::array<Vec2, 4> kWholeQuad = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
    // Orders the batched quads into runs of one kind (drawOrder_, runs_).
    void gather();
    // A rounded box inside the rectangle spanned from `origin` by `ex` and `ey` (its sides).
    void box(Vec2 origin, Vec2 ex, Vec2 ey, float radius, Color tint);
    void bakeSprites(GLuint bake);
    // Runs `use` with a framebuffer on the atlas bound, if one can be made; the framebuffer bound
    // before is bound again after.
    template <class Use>
    void onAtlasFramebuffer(Use&& use);
    // The sprites' rows of the atlas, one byte a texel, bottom row first.
    bool readSpriteCache(std::vector<uint8_t>& texels) const;
    bool readSprites(std::vector<uint8_t>& texels);
    void writeSpriteCache(const std::vector<uint8_t>& texels);
    void findSpriteCover(const std::vector<uint8_t>& texels);
    uint64_t spriteBakeKey() const;

    Api& gl_;
    Font& font_;
    GLuint program_ = 0, boxProgram_ = 0, flatProgram_ = 0, bakeProgram_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    std::string spriteCache_;
    bool spritesReady_ = false, spritesFromCache_ = false;
    // Per baked sprite, the part of its cell (0...1 across, x then y, low then high) outside which
    // its distance reads no cover at any size it is drawn at: its quad is cut to that.
    std::array<Vec4, size_t(Sprite::Count)> spriteCover_{};
    bool cutSprites_ = true;
    bool cutGlyphs_ = true;
    bool splitBoxes_ = true;
    GLint locFlatScreen_ = -1, locBoxScreen_ = -1;
    GLint locScreen_ = -1, locSdf_ = -1;
    size_t vboBytes_ = 0;
    size_t iboQuads_ = 0;
    Vec2 screen_{1280, 720};
    std::vector<Vertex> vertices_;
    std::vector<QuadInfo> info_;
    std::vector<int> batchOf_;           // per quad
    std::vector<Batch> batches_;         // kept between frames for their storage
    int batchesUsed_ = 0;
    std::vector<Vertex> ordered_;        // this frame's stream, in drawing order
    std::vector<Vertex> sent_;           // what the vertex buffer holds
    std::vector<Vertex> lastFrame_;      // the last flushed frame's quads, as batched
    std::vector<Kind> lastKind_;         // and the shader of each
    struct Run {
        Kind kind;
        uint32_t first, count;  // quads
    };
    std::vector<Run> runs_;
    int batchesDrawn_ = 0;
    size_t bytesSent_ = 0;
    std::vector<uint32_t> indexScratch_;
    // By glyph index, made with the painter: a glyph met for the first time mid-frame is baked
    // into the atlas without any allocation (the distance field's scratch keeps its storage).
    std::vector<Slot> slots_;
    Slot noGlyph_;
    uint32_t atlasGeneration_ = 1;  // a full atlas starts again under the next generation
    Font::SdfGlyph sdfScratch_;
    int penX_ = 0, penY_ = 0, rowH_ = 0;
    int quadsDrawn_ = 0;
    int quadsBuilt_ = 0;
    // Records: this painter's own number (with the atlas generation, a record's maker) and where
    // the one being made started.
    uint64_t serial_ = 0;
    size_t recordFrom_ = 0;
    int recordDrawnFrom_ = 0;
    uint32_t recordGeneration_ = 0;
};

}  // namespace tv::gl
