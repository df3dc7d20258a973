#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Painter2D.h"

namespace tv {

struct UiFrame;

// Everything a graphic's drawing depends on, folded into one number.
class PaintKey {
public:
    PaintKey& bytes(const void* data, size_t n);
    template <class T>
    PaintKey& add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        return bytes(&v, sizeof v);
    }
    PaintKey& add(std::string_view s) {
        add(s.size());
        return bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_ ? h_ : 1; }  // 0 is left for "never drawn"

private:
    uint64_t h_ = 0x84222325cbf29ce4ull;
};

// Anything a canvas draws. A raycast target can be hit by pointers; the topmost one under a pointer
// takes it.
//
// The UI keeps the quads a graphic drew and draws those again, without calling paint, while its
// paint key stays the same: the frame, the drawn colour, and whatever the kind of graphic adds
// (addPaintKey), which must be everything else its paint reads.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Drawn colour: `color` times the tint a button or toggle puts on it while pressed or disabled.
    Color drawColor() const;
    void setTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }

    virtual void paint(Painter2D& painter, const UiFrame& frame) = 0;

    uint64_t paintKey(const UiFrame& frame) const;
    PaintRecord& paintRecord() { return record_; }

protected:
    Graphic() = default;
    virtual void addPaintKey(PaintKey&) const {}

private:
    Color tint_{1, 1, 1, 1};
    PaintRecord record_;
};

}  // namespace tv
