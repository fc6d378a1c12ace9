#ifndef GX_PARTICLE_NODES_GXPARTICLEEXAMPLES_H
#define GX_PARTICLE_NODES_GXPARTICLEEXAMPLES_H

#include "particle_nodes/GxParticleSystemQuad.h"

namespace gx {

/// Ready-made emitters: fixed parameters set by initWithTotalParticles; create and init use
/// each preset's own particle count. Positions follow the window size at creation.
#define GX_PARTICLE_PRESET(Name)                          \
  class Name : public GxParticleSystemQuad {              \
   public:                                                \
    static Name* create();                                \
    bool init() override;                                 \
    bool initWithTotalParticles(unsigned int n) override; \
  };

GX_PARTICLE_PRESET(GxParticleFire)
GX_PARTICLE_PRESET(GxParticleFireworks)
GX_PARTICLE_PRESET(GxParticleSun)
GX_PARTICLE_PRESET(GxParticleGalaxy)
GX_PARTICLE_PRESET(GxParticleFlower)
GX_PARTICLE_PRESET(GxParticleMeteor)
GX_PARTICLE_PRESET(GxParticleSpiral)
GX_PARTICLE_PRESET(GxParticleExplosion)
GX_PARTICLE_PRESET(GxParticleSmoke)
GX_PARTICLE_PRESET(GxParticleSnow)
GX_PARTICLE_PRESET(GxParticleRain)

#undef GX_PARTICLE_PRESET

}  // namespace gx

#endif
