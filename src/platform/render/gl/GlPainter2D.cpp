#include "platform/render/gl/GlPainter2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/render/Font.h"
#include "platform/render/gl/GlShaders.h"

namespace tv::gl {

namespace {
std::atomic<uint32_t> painterSerials{0};
}  // namespace

GlPainter2D::GlPainter2D(Api& gl, Font& font) : gl_(gl), font_(font), serial_(uint64_t(++painterSerials) << 32) {
    vertices_.reserve(4 * 2048);
    ordered_.reserve(4 * 2048);
    sent_.reserve(4 * 2048);
    lastFrame_.reserve(4 * 2048);
    lastKind_.reserve(2048);
    info_.reserve(2048);
    batchOf_.reserve(2048);
    runs_.reserve(64);
    slots_.resize(size_t(std::max(0, font_.glyphCount())));
    sdfScratch_.pixels.reserve(size_t(kBakeSize * kBakeSize * 4));
}

GlPainter2D::~GlPainter2D() {
    if (vbo_) gl_.DeleteBuffers(1, &vbo_);
    if (ibo_) gl_.DeleteBuffers(1, &ibo_);
    if (vao_) gl_.DeleteVertexArrays(1, &vao_);
    if (atlas_) gl_.DeleteTextures(1, &atlas_);
}

bool GlPainter2D::init(GLuint program, GLuint box, GLuint flat, GLuint bake) {
    program_ = program;
    boxProgram_ = box;
    flatProgram_ = flat;
    locFlatScreen_ = gl_.GetUniformLocation(flat, "u_screen");
    locBoxScreen_ = gl_.GetUniformLocation(box, "u_screen");
    locScreen_ = gl_.GetUniformLocation(program, "u_screen");
    locSdf_ = gl_.GetUniformLocation(program, "u_sdf");
    gl_.UseProgram(program);
    gl_.Uniform1i(gl_.GetUniformLocation(program, "u_atlas"), 0);

    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.GenBuffers(1, &ibo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, params)));
    gl_.EnableVertexAttribArray(4);
    gl_.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lx)));
    gl_.BindVertexArray(0);

    gl_.GenTextures(1, &atlas_);
    gl_.BindTexture(GL_TEXTURE_2D, atlas_);
    std::vector<uint8_t> zero(size_t(kAtlasSize) * kAtlasSize, 0);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bakeProgram_ = bake;
    penY_ = kSpriteRows * kCell;
    return true;
}

namespace {
constexpr char kSpriteMagic[6] = {'T', 'V', 'S', 'P', 'R', 'T'};
constexpr uint32_t kSpriteFormat = 1;
struct SpriteCacheHeader {
    char magic[6];
    uint32_t format;
    uint64_t key;     // what drew them: the bake shaders, the cell layout, the driver
    int32_t width, height;
    uint64_t texels;  // a hash of what follows, so a damaged file is not used
};

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}
uint64_t fnv(uint64_t h, const char* text) { return text ? fnv(h, text, std::strlen(text)) : h; }
}  // namespace

uint64_t GlPainter2D::spriteBakeKey() const {
    uint64_t h = 0xcbf29ce484222325ull;
    h = fnv(h, kSpriteBakeVs);
    h = fnv(h, kSpriteBakeFs);
    const float layout[] = {float(kAtlasSize), float(kCell), kCellUnit, float(kSpriteRows), float(Sprite::Count),
                            float(Font::kSdfEdge), Font::kSdfScale, gl_.es ? 1.f : 0.f};
    h = fnv(h, layout, sizeof layout);
    // Another driver may round the distances differently.
    for (GLenum e : {GLenum(GL_VENDOR), GLenum(GL_RENDERER), GLenum(GL_VERSION)})
        h = fnv(h, reinterpret_cast<const char*>(gl_.GetString(e)));
    return h;
}

void GlPainter2D::prepareSprites() {
    if (spritesReady_) return;
    spritesReady_ = true;
    spriteCover_.fill(kCellInside);
    std::vector<uint8_t> texels;
    if (readSpriteCache(texels)) {
        gl_.BindTexture(GL_TEXTURE_2D, atlas_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kSpriteRows * kCell, GL_RED, GL_UNSIGNED_BYTE,
                          texels.data());
        spritesFromCache_ = true;
        findSpriteCover(texels);
        return;
    }
    bakeSprites(bakeProgram_);
    if (!readSprites(texels)) return;
    findSpriteCover(texels);
    writeSpriteCache(texels);
}

void GlPainter2D::findSpriteCover(const std::vector<uint8_t>& texels) {
    // A texel of 0 lies more than the distance's reach (kSdfEdge / kSdfScale atlas pixels) outside
    // the shape, which gives no cover once a sprite is drawn at kMinCoverScale or larger. A filtered
    // read reaches one texel further.
    const int perRow = kAtlasSize / kCell;
    for (int id = 1; id < int(Sprite::Count); ++id) {
        const int x0 = (id % perRow) * kCell, y0 = (id / perRow) * kCell;
        int lx = kCell, ly = kCell, hx = -1, hy = -1;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (texels[size_t(y0 + y) * kAtlasSize + size_t(x0 + x)] != 0) {
                    lx = std::min(lx, x), hx = std::max(hx, x);
                    ly = std::min(ly, y), hy = std::max(hy, y);
                }
        if (hx < 0) continue;  // not a baked sprite (boxes are worked out as drawn)
        // Never the cell's outer texel ring: reads there reach into the next cell's sprite.
        const float c = float(kCell);
        spriteCover_[size_t(id)] = Vec4(float(std::max(lx - 1, 1)) / c, float(std::max(ly - 1, 1)) / c,
                                        float(std::min(hx + 2, kCell - 1)) / c, float(std::min(hy + 2, kCell - 1)) / c);
    }
}

bool GlPainter2D::readSpriteCache(std::vector<uint8_t>& texels) const {
    if (spriteCache_.empty()) return false;
    std::ifstream in(spriteCache_, std::ios::binary);
    if (!in) return false;
    SpriteCacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kSpriteMagic, sizeof h.magic) != 0 ||
        h.format != kSpriteFormat || h.width != kAtlasSize || h.height != kSpriteRows * kCell ||
        h.key != spriteBakeKey())
        return false;
    texels.resize(size_t(h.width) * size_t(h.height));
    if (!in.read(reinterpret_cast<char*>(texels.data()), std::streamsize(texels.size()))) return false;
    // Nothing may follow, and the texels must be the ones written.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    return fnv(0xcbf29ce484222325ull, texels.data(), texels.size()) == h.texels;
}

template <class Use>
void GlPainter2D::onAtlasFramebuffer(Use&& use) {
    GLint prevFbo = 0;
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    GLuint fbo = 0;
    gl_.GenFramebuffers(1, &fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) use();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
    gl_.DeleteFramebuffers(1, &fbo);
}

bool GlPainter2D::readSprites(std::vector<uint8_t>& texels) {
    // Read back through a framebuffer on the atlas: GL ES reads only RGBA bytes for certain.
    const int w = kAtlasSize, rows = kSpriteRows * kCell;
    std::vector<uint8_t> rgba;
    bool ok = false;
    onAtlasFramebuffer([&] {
        rgba.resize(size_t(w) * size_t(rows) * 4);
        gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl_.ReadPixels(0, 0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        ok = gl_.GetError() == GL_NO_ERROR;
    });
    if (!ok) return false;
    texels.resize(size_t(w) * size_t(rows));
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = rgba[i * 4];
    return true;
}

void GlPainter2D::writeSpriteCache(const std::vector<uint8_t>& texels) {
    if (spriteCache_.empty()) return;
    const int w = kAtlasSize, rows = kSpriteRows * kCell;
    SpriteCacheHeader h{};
    std::memcpy(h.magic, kSpriteMagic, sizeof h.magic);
    h.format = kSpriteFormat;
    h.key = spriteBakeKey();
    h.width = w;
    h.height = rows;
    h.texels = fnv(0xcbf29ce484222325ull, texels.data(), texels.size());
    const std::string temp = spriteCache_ + ".new";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(spriteCache_).parent_path(), ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(texels.data()), std::streamsize(texels.size()));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return;
        }
    }
    // Whole or not at all.
    if (std::rename(temp.c_str(), spriteCache_.c_str()) != 0) std::remove(temp.c_str());
}

void GlPainter2D::bakeSprites(GLuint bake) {
    onAtlasFramebuffer([&] {
        gl_.UseProgram(bake);
        gl_.Uniform1f(gl_.GetUniformLocation(bake, "u_unit"), kCellUnit);
        gl_.Uniform2f(gl_.GetUniformLocation(bake, "u_sdf"), float(Font::kSdfEdge), Font::kSdfScale);
        GLint id = gl_.GetUniformLocation(bake, "u_id");
        gl_.Disable(GL_BLEND);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Disable(GL_CULL_FACE);
        gl_.BindVertexArray(vao_);
        const int perRow = kAtlasSize / kCell;
        for (int i = 0; i < int(Sprite::Count); ++i) {
            gl_.Viewport((i % perRow) * kCell, (i / perRow) * kCell, kCell, kCell);
            gl_.Uniform1i(id, i);
            gl_.DrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl_.BindVertexArray(0);
    });
}

void GlPainter2D::begin(Vec2 screen) {
    screen_ = screen;
    vertices_.clear();
    info_.clear();
    quadsDrawn_ = 0;
    quadsBuilt_ = 0;
}

// A record holds its quads' vertices, then their bounds.
void GlPainter2D::beginRecord() {
    recordFrom_ = info_.size();
    recordDrawnFrom_ = quadsDrawn_;
    recordGeneration_ = atlasGeneration_;
}

bool GlPainter2D::endRecord(PaintRecord& r) {
    static_assert(std::is_trivially_copyable_v<Vertex> && std::is_trivially_copyable_v<QuadInfo>);
    // Glyphs baked into an atlas that started again meanwhile may point at texels now reused.
    if (recordGeneration_ != atlasGeneration_ || recordFrom_ > info_.size()) {
        r.maker = 0;
        return false;
    }
    const size_t n = info_.size() - recordFrom_;
    const size_t vbytes = n * 4 * sizeof(Vertex);
    // Room to spare when a record grows, so a text that gains a few characters while playing (a
    // readout going into two digits) keeps its bytes.
    constexpr size_t kQuad = 4 * sizeof(Vertex) + sizeof(QuadInfo);
    const size_t need = vbytes + n * sizeof(QuadInfo);
    if (need > r.bytes.capacity()) r.bytes.reserve(std::max(2 * need, 8 * kQuad));
    r.bytes.resize(need);
    if (n) {
        std::memcpy(r.bytes.data(), &vertices_[recordFrom_ * 4], vbytes);
        std::memcpy(r.bytes.data() + vbytes, &info_[recordFrom_], n * sizeof(QuadInfo));
    }
    r.count = uint32_t(quadsDrawn_ - recordDrawnFrom_);
    r.maker = serial_ | atlasGeneration_;
    return true;
}

void GlPainter2D::rewind(const Mark& m) {
    if (m.quads > info_.size()) return;
    // Room in every per-frame list for all that was drawn, batched however it falls.
    const size_t n = info_.size();
    batchOf_.reserve(n);
    ordered_.reserve(n * 4);
    sent_.reserve(n * 4);
    lastFrame_.reserve(n * 4);
    lastKind_.reserve(n);
    constexpr size_t kBatches = 8;
    runs_.reserve(kBatches);
    while (batches_.size() < kBatches) batches_.push_back({kAtlas, {}});
    for (Batch& b : batches_) b.quads.reserve(n);
    vertices_.resize(m.quads * 4);
    info_.resize(m.quads);
    quadsDrawn_ = m.drawn;
    quadsBuilt_ = m.built;
}

bool GlPainter2D::replay(const PaintRecord& r) {
    if (r.maker != (serial_ | atlasGeneration_)) return false;
    const size_t n = r.bytes.size() / (4 * sizeof(Vertex) + sizeof(QuadInfo));
    if (n) {
        const auto* v = reinterpret_cast<const Vertex*>(r.bytes.data());
        const auto* q = reinterpret_cast<const QuadInfo*>(r.bytes.data() + n * 4 * sizeof(Vertex));
        vertices_.insert(vertices_.end(), v, v + n * 4);
        info_.insert(info_.end(), q, q + n);
    }
    quadsDrawn_ += int(r.count);
    return true;
}

void GlPainter2D::quad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, Color tint, const float params[4],
                       const std::array<Vec2, 4>& local, Kind kind) {
    auto byte = [](float v) { return uint8_t(clampf(v, 0.f, 1.f) * 255.f + 0.5f); };
    uint8_t rgba[4] = {byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    QuadInfo info{c[0], c[0], kind};
    for (size_t i = 0; i < 4; ++i) {
        Vertex v{c[i].x, c[i].y, uv[i].x, uv[i].y, {rgba[0], rgba[1], rgba[2], rgba[3]},
                 {params[0], params[1], params[2], params[3]}, local[i].x, local[i].y};
        vertices_.push_back(v);
        info.lo = glm::min(info.lo, c[i]);
        info.hi = glm::max(info.hi, c[i]);
    }
    info_.push_back(info);
    ++quadsDrawn_;
    ++quadsBuilt_;
}

void GlPainter2D::box(Vec2 origin, Vec2 ex, Vec2 ey, float radius, Color tint) {
    float w = glm::length(ex), h = glm::length(ey);
    if (w < 0.5f || h < 0.5f) return;
    // The box shader reads no texel; the atlas coordinates are only filler.
    const float params[4] = {1, w, h, radius};
    const Vec2 uv(0.5f / kAtlasSize);
    const std::array<Vec2, 4> uvs = {uv, uv, uv, uv};
    // Everything at least the corner radius (and a pixel) inside the edge has full cover.
    const float m = std::max(radius, 1.f);
    // Pieces pay when their flat inside is large: a software rasteriser spends about as much on a
    // piece as on a hundred rim pixels, so a small box (a pedal's rib, a thin bar) is one quad.
    constexpr float kSplitInside = 1500.f;  // square pixels
    // Pieces meet at T-junctions (a corner of one on the side of another), where only exact
    // positions leave no pixel drawn twice or missed: those of a box along the screen's axes.
    const bool square = (ex.y == 0 && ey.x == 0) || (ex.x == 0 && ey.y == 0);
    if (!splitBoxes_ || !square || w < 2 * m + 2 || h < 2 * m + 2 || (w - 2 * m) * (h - 2 * m) < kSplitInside) {
        quad({origin, origin + ey, origin + ex + ey, origin + ex}, uvs, tint, params, kWholeQuad, kBox);
        return;
    }
    // The distance shader is needed only along a thin band at the edges (a pixel whose centre is
    // half a pixel inside has full cover) and where the corners round off; the rest is flat: an
    // octagon whose cut corners stay a pixel inside each corner's arc. Pieces from shared
    // fractions, so they meet on exactly the same edges.
    const float band = std::min(m, 2.f);
    // How far along each edge from the band's corner the octagon's cut begins: its ends lie on
    // the circle a pixel inside the arc (none when the arc lies within the band).
    const float r = radius, across = r - band, inner = r - 1;
    const float cut = across > 0 ? std::max(0.f, across - std::sqrt(std::max(0.f, inner * inner - across * across))) : 0;
    const float x0 = 0, xa = band / w, xc = (band + cut) / w, xd = 1 - (band + cut) / w, xb = 1 - band / w, x1 = 1;
    const float y0 = 0, ya = band / h, yc = (band + cut) / h, yd = 1 - (band + cut) / h, yb = 1 - band / h, y1 = 1;
    auto at = [&](Vec2 l) { return origin + ex * l.x + ey * l.y; };
    int pieces = 0;
    // Four corners in order around (a triangle repeats its last); nothing when it has no area.
    auto piece = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d, Kind kind) {
        const float area = std::abs((c.x - a.x) * (b.y - d.y) - (b.x - d.x) * (c.y - a.y));
        if (!(area > 0)) return;
        quad({at(a), at(b), at(c), at(d)}, uvs, tint, params, {a, b, c, d}, kind);
        ++pieces;
    };
    using V = Vec2;
    piece(V(x0, y0), V(x0, ya), V(x1, ya), V(x1, y0), kBox);  // edge bands: bottom, top, left, right
    piece(V(x0, yb), V(x0, y1), V(x1, y1), V(x1, yb), kBox);
    piece(V(x0, ya), V(x0, yb), V(xa, yb), V(xa, ya), kBox);
    piece(V(xb, ya), V(xb, yb), V(x1, yb), V(x1, ya), kBox);
    piece(V(xa, ya), V(xa, yc), V(xc, ya), V(xc, ya), kBox);  // the corners the octagon cuts off
    piece(V(xa, yd), V(xa, yb), V(xc, yb), V(xc, yb), kBox);
    piece(V(xd, yb), V(xb, yb), V(xb, yd), V(xb, yd), kBox);
    piece(V(xb, yc), V(xb, ya), V(xd, ya), V(xd, ya), kBox);
    piece(V(xa, yc), V(xa, yd), V(xb, yd), V(xb, yc), kFlat);  // the octagon: a middle and two ends
    piece(V(xc, ya), V(xa, yc), V(xb, yc), V(xd, ya), kFlat);
    piece(V(xa, yd), V(xc, yb), V(xd, yb), V(xb, yd), kFlat);
    quadsDrawn_ -= pieces - 1;     // one box still
    quadsBuilt_ -= pieces - 1;
}

void GlPainter2D::sprite(Sprite s, const std::array<Vec2, 4>& corners, Color tint) {
    if (s == Sprite::None || s >= Sprite::Count || tint.a <= 0) return;
    const Vec2 origin = corners[0], ex = corners[3] - corners[0], ey = corners[1] - corners[0];
    const float w = glm::length(ex), h = glm::length(ey);
    if (w < 0.5f || h < 0.5f) return;
    const float shortSide = std::min(w, h);
    switch (s) {
        case Sprite::Rect: box(origin, ex, ey, 0, tint); return;
        case Sprite::RoundedRect: box(origin, ex, ey, shortSide * 0.24f, tint); return;
        case Sprite::Pedal: {
            box(origin, ex, ey, shortSide * 0.18f, tint);
            // Ribs across the tread, in a darker shade of the same tint.
            Color rib{tint.r * 0.45f, tint.g * 0.45f, tint.b * 0.45f, tint.a};
            for (int i = 0; i < 5; ++i) {
                float y = 0.2f + 0.15f * float(i);
                box(origin + ex * 0.16f + ey * (y - 0.03f), ex * 0.68f, ey * 0.06f, shortSide * 0.03f, rib);
            }
            return;
        }
        default: break;
    }
    // Baked icons: the cell's square, centred on the rectangle, sized by its shorter side.
    const Vec2 ux = ex / w, uy = ey / h;
    const Vec2 centre = origin + (ex + ey) * 0.5f;
    const float half = shortSide * 0.5f * 1.2f;
    const int perRow = kAtlasSize / kCell, id = int(s);
    const float u0 = float((id % perRow) * kCell) / kAtlasSize, v0 = float((id / perRow) * kCell) / kAtlasSize;
    const float u1 = u0 + float(kCell) / kAtlasSize, v1 = v0 + float(kCell) / kAtlasSize;
    const float k = shortSide * 0.5f / kCellUnit;  // screen pixels per atlas pixel
    const float params[4] = {0, w, h, k};
    // Cut to the part of the cell with cover, on the same mapping from screen to atlas.
    const Vec4 c = k >= kMinCoverScale ? spriteCover(s) : kCellInside;
    auto at = [&](float a, float b) { return centre + ux * (half * (2 * a - 1)) + uy * (half * (2 * b - 1)); };
    auto uv = [&](float a, float b) { return Vec2(u0 + (u1 - u0) * a, v0 + (v1 - v0) * b); };
    quad({at(c.x, c.y), at(c.x, c.w), at(c.z, c.w), at(c.z, c.y)}, {uv(c.x, c.y), uv(c.x, c.w), uv(c.z, c.w), uv(c.z, c.y)},
         tint, params);
}

const GlPainter2D::Slot& GlPainter2D::slot(int glyph) {
    if (glyph < 0 || size_t(glyph) >= slots_.size()) return noGlyph_;
    Slot& s = slots_[size_t(glyph)];
    if (s.generation == atlasGeneration_) return s;
    s = Slot{};
    s.generation = atlasGeneration_;
    Font::SdfGlyph& g = sdfScratch_;
    if (font_.glyphSdf(glyph, kBakeSize, g) && g.width > 0 && g.height > 0) {
        if (penX_ + g.width + 1 > kAtlasSize) {
            penX_ = 0;
            penY_ += rowH_ + 1;
            rowH_ = 0;
        }
        if (penY_ + g.height + 1 > kAtlasSize) {
            // Full: start again. Glyphs already batched this frame keep their old texels.
            ++atlasGeneration_;
            s.generation = atlasGeneration_;
            penX_ = rowH_ = 0;
            penY_ = kSpriteRows * kCell;
        }
        gl_.BindTexture(GL_TEXTURE_2D, atlas_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, g.pixels.data());
        s.u0 = float(penX_) / kAtlasSize;
        s.v0 = float(penY_) / kAtlasSize;
        s.u1 = float(penX_ + g.width) / kAtlasSize;
        s.v1 = float(penY_ + g.height) / kAtlasSize;
        s.width = g.width;
        s.height = g.height;
        s.xoff = g.xoff;
        s.yoff = g.yoff;
        findGlyphCover(s, g);
        penX_ += g.width + 1;
        rowH_ = std::max(rowH_, g.height);
    }
    return s;
}

void GlPainter2D::findGlyphCover(Slot& s, const Font::SdfGlyph& g) {
    // A filtered read is at most its highest texel (a level more for rounding), so with a reach of
    // L texels only texels above kSdfEdge - L * kSdfScale - 1 can give cover, and only within a
    // texel of themselves.
    const int w = std::min(g.width, 255), h = std::min(g.height, 255);
    std::array<std::array<int, 4>, kCoverLevels> box;
    box.fill({w, h, -1, -1});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = float(g.pixels[size_t(y) * size_t(g.width) + size_t(x)]);
            const int level = std::max(1, int(std::ceil((float(Font::kSdfEdge) - 1.f - t) / Font::kSdfScale)));
            for (int l = level - 1; l < kCoverLevels; ++l) {
                auto& b = box[size_t(l)];
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            }
        }
    for (int l = 0; l < kCoverLevels; ++l) {
        const auto& b = box[size_t(l)];
        if (b[2] < 0) {
            s.cover[size_t(l)] = {0, 0, 0, 0};  // nothing shows at this reach
            continue;
        }
        s.cover[size_t(l)] = {uint8_t(std::max(b[0] - 1, 0)), uint8_t(std::max(b[1] - 1, 0)),
                              uint8_t(std::min(b[2] + 2, w)), uint8_t(std::min(b[3] + 2, h))};
    }
}

std::array<int, 4> GlPainter2D::glyphPart(const Slot& s, float k) const {
    // Texels out from the edge that still give cover at this size.
    const int reach = std::max(1, int(std::ceil(0.5f / k)));
    // (A bitmap too wide for the byte-sized box, far beyond any em baked, is drawn whole.)
    if (!cutGlyphs_ || reach > kCoverLevels || s.width > 255 || s.height > 255) return {0, 0, s.width, s.height};
    const auto& b = s.cover[size_t(reach - 1)];
    return {b[0], b[1], b[2], b[3]};
}

Vec4 GlPainter2D::glyphCover(uint32_t codepoint, float pixelSize) {
    const Slot& s = slot(font_.glyphIndex(codepoint));
    if (s.width <= 0 || s.height <= 0) return Vec4(0);
    const std::array<int, 4> c = glyphPart(s, pixelSize / kBakeSize);
    return {float(c[0]) / float(s.width), float(c[1]) / float(s.height), float(c[2]) / float(s.width),
            float(c[3]) / float(s.height)};
}

void GlPainter2D::text(std::string_view s, Vec2 origin, float pixelSize, Color tint) {
    if (!font_.valid() || pixelSize <= 0 || tint.a <= 0) return;
    const float k = pixelSize / kBakeSize;  // screen pixels per atlas pixel
    const float unitScale = font_.scale(pixelSize);
    const float texel = 1.f / kAtlasSize;
    float pen = origin.x;
    int prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = decodeUtf8(s, i);
        if (cp == '\n' || cp == '\r') continue;
        int g = font_.glyphIndex(cp);
        if (prev) pen += font_.kernUnits(prev, g) * unitScale;
        const Slot& sl = slot(g);
        const std::array<int, 4> c = glyphPart(sl, k);
        if (sl.width > 0 && c[2] > c[0] && c[3] > c[1]) {
            const float left = pen + float(sl.xoff) * k, top = origin.y - float(sl.yoff) * k;
            const float x0 = left + float(c[0]) * k, x1 = left + float(c[2]) * k;
            const float y0 = top - float(c[3]) * k, y1 = top - float(c[1]) * k;
            const float u0 = sl.u0 + float(c[0]) * texel, u1 = sl.u0 + float(c[2]) * texel;
            const float v0 = sl.v0 + float(c[1]) * texel, v1 = sl.v0 + float(c[3]) * texel;
            const float params[4] = {0, 0, 0, k};
            quad({Vec2(x0, y0), Vec2(x0, y1), Vec2(x1, y1), Vec2(x1, y0)},
                 {Vec2(u0, v1), Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1)}, tint, params);
        }
        pen += font_.advanceUnits(g) * unitScale;
        prev = g;
    }
}

Vec2 GlPainter2D::measureText(std::string_view utf8, float pixelSize) { return font_.measure(utf8, pixelSize); }

void GlPainter2D::gather() {
    const size_t n = info_.size();
    batchOf_.resize(n);
    batchesUsed_ = 0;
    for (size_t q = 0; q < n; ++q) {
        const QuadInfo& a = info_[q];
        // The latest run holding something this quad covers: it must be drawn after that.
        int after = -1;
        for (size_t p = 0; p < q; ++p) {
            if (batchOf_[p] <= after) continue;
            const QuadInfo& b = info_[p];
            if (a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y) after = batchOf_[p];
        }
        int target = -1;
        for (int b = std::max(after, 0); b < batchesUsed_; ++b)
            if (batches_[size_t(b)].kind == a.kind) {
                target = b;
                break;
            }
        if (target < 0) {
            if (batchesUsed_ == int(batches_.size())) batches_.emplace_back();
            target = batchesUsed_++;
            batches_[size_t(target)].kind = a.kind;
            batches_[size_t(target)].quads.clear();
        }
        batches_[size_t(target)].quads.push_back(uint32_t(q));
        batchOf_[q] = target;
    }
    ordered_.clear();
    runs_.clear();
    for (int b = 0; b < batchesUsed_; ++b) {
        const Batch& batch = batches_[size_t(b)];
        runs_.push_back({batch.kind, uint32_t(ordered_.size() / 4), uint32_t(batch.quads.size())});
        for (uint32_t q : batch.quads) ordered_.insert(ordered_.end(), &vertices_[q * 4], &vertices_[q * 4] + 4);
    }
}

void GlPainter2D::flush() {
    batchesDrawn_ = 0;
    bytesSent_ = 0;
    if (vertices_.empty()) {
        lastFrame_.clear();
        lastKind_.clear();
        return;
    }
    // A frame of the last frame's quads (a still HUD, kept widgets) has its runs already, and the
    // vertex buffer holds them.
    bool repeat = vertices_.size() == lastFrame_.size() &&
                  std::memcmp(vertices_.data(), lastFrame_.data(), vertices_.size() * sizeof(Vertex)) == 0;
    for (size_t q = 0; repeat && q < info_.size(); ++q) repeat = info_[q].kind == lastKind_[q];
    if (!repeat) {
        gather();
        lastFrame_.assign(vertices_.begin(), vertices_.end());
        lastKind_.resize(info_.size());
        for (size_t q = 0; q < info_.size(); ++q) lastKind_[q] = info_[q].kind;
    }
    const size_t quads = ordered_.size() / 4;
    gl_.BindVertexArray(vao_);
    if (quads > iboQuads_) {
        size_t want = std::max(quads, iboQuads_ * 2);
        indexScratch_.resize(want * 6);
        for (size_t q = 0; q < want; ++q) {
            uint32_t b = uint32_t(q * 4);
            uint32_t* o = &indexScratch_[q * 6];
            o[0] = b; o[1] = b + 2; o[2] = b + 1;
            o[3] = b; o[4] = b + 3; o[5] = b + 2;
        }
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch_.size() * sizeof(uint32_t)), indexScratch_.data(),
                       GL_STATIC_DRAW);
        iboQuads_ = want;
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = ordered_.size() * sizeof(Vertex);
    if (bytes > vboBytes_) {
        vboBytes_ = std::max(bytes, vboBytes_ * 2);
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
        sent_.clear();
    }
    // Most frames repeat the last one's widgets: send from the first quad that differs.
    if (!repeat || sent_.size() != ordered_.size()) {
        size_t same = 0;
        const size_t common = std::min(sent_.size(), ordered_.size());
        while (same < common && std::memcmp(&sent_[same], &ordered_[same], sizeof(Vertex) * 4) == 0) same += 4;
        if (same < ordered_.size()) {
            bytesSent_ = (ordered_.size() - same) * sizeof(Vertex);
            gl_.BufferSubData(GL_ARRAY_BUFFER, GLintptr(same * sizeof(Vertex)), GLsizeiptr(bytesSent_),
                              &ordered_[same]);
        }
        sent_.assign(ordered_.begin(), ordered_.end());
    }

    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, atlas_);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(flatProgram_);
    gl_.Uniform2f(locFlatScreen_, screen_.x, screen_.y);
    gl_.UseProgram(boxProgram_);
    gl_.Uniform2f(locBoxScreen_, screen_.x, screen_.y);
    gl_.UseProgram(program_);
    gl_.Uniform2f(locScreen_, screen_.x, screen_.y);
    gl_.Uniform2f(locSdf_, float(Font::kSdfEdge), Font::kSdfScale);
    GLuint bound = program_;
    for (const Run& r : runs_) {
        const GLuint want = r.kind == kFlat ? flatProgram_ : r.kind == kBox ? boxProgram_ : program_;
        if (want != bound) gl_.UseProgram(bound = want);
        gl_.DrawElements(GL_TRIANGLES, GLsizei(r.count * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(size_t(r.first) * 6 * sizeof(uint32_t)));
        ++batchesDrawn_;
    }
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
    vertices_.clear();
    info_.clear();
}

}  // namespace tv::gl
