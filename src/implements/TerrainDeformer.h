#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/TerrainData.h"

namespace tv {

class Terrain;

// Owns the edits of the terrain on its own object: presses circular craters into the height map
// and paints them with one ground layer. Requests read and write only the crater's block.
//
// Units: metres for positions and sizes, normalised heights (0 the terrain's base, 1 its full
// height), alpha weights 0...1.
class TerrainDeformer : public Behaviour {
public:
    int terrainDeformationTextureNum = 1;  // the alpha-map layer painted into ruts

    static void describe(auto& d) { FIELD(d, terrainDeformationTextureNum); }

    // Presses a crater craterSizeInMeters wide at pos, craterSizeInMeters / 3 * intensity metres
    // deep, and paints a disc 1.5 times as wide when updateTexture is set.
    void DestroyTerrain(Vec3 pos, float craterSizeInMeters, float intensity, bool updateTexture);
    // Any fault (a block past an edge, a position that is no number) leaves the heights as they were.
    void DeformTerrain(Vec3 pos, float craterSizeInMeters, float intensity);
    // A block past an edge of the alpha map is refused and nothing is painted.
    void TextureDeformation(Vec3 pos, float craterSizeInMeters);
    // Makes room in the blocks every request reuses for craters up to craterSizeInMeters wide (and
    // their painted discs), so the first rut of a drive allocates nothing. Wheels call it at start.
    void reserveCrater(float craterSizeInMeters);
    // pos relative to the terrain's corner, divided by the size of this deformer's terrain.
    Vec3 GetNormalizedPositionRelativeToTerrain(Vec3 pos, const Terrain& terrain) const;

    void start() override;
    void onApplicationQuit() override;

    Terrain* terrain() const { return terr; }

protected:
    int hmWidth = 0;
    int hmHeight = 0;
    int alphaMapWidth = 0;
    int alphaMapHeight = 0;
    int numOfAlphaLayers = 0;

private:
    // Takes the terrain and its map sizes; false when the object has no terrain.
    bool measure();

    Terrain* terr = nullptr;
    // Development builds only: the maps as they were at start, written back at quit.
    HeightBlock heightMapBackup;
    AlphaBlock alphaMapBackup;
    bool backedUp_ = false;
    // Reused by every request, so steady driving allocates nothing.
    HeightBlock heights_;
    AlphaBlock alpha_;
};

}  // namespace tv
