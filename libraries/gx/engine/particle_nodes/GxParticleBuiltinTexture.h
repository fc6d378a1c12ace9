#ifndef GX_PARTICLE_NODES_GXPARTICLEBUILTINTEXTURE_H
#define GX_PARTICLE_NODES_GXPARTICLEBUILTINTEXTURE_H

namespace gx {

/// The preset emitters' picture: a 32 x 32 RGBA PNG file, made by tools/make_particle_texture.py.
extern const unsigned char kGxParticleBuiltinTexturePng[];
extern const unsigned int kGxParticleBuiltinTexturePngLength;
/// The texture cache key the presets share it under.
constexpr const char* kGxParticleBuiltinTextureKey = "__firePngData";

}  // namespace gx

#endif
