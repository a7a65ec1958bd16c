/*
 * Builds live particles from spawn requests and gives Particle value semantics even though it owns
 * a chain. Copying deep-copies the chained request through CopyParticleDescChain. FromDesc fills
 * the plain fields through Unchained and then either copies or moves the request's chain onto the
 * particle.
 */
#include "Particles/Particle.h"

namespace {

std::unique_ptr<ParticleDesc> CopyChain(const std::unique_ptr<ParticleDesc>& source) {
    // A null chain copies as null; otherwise a new node receives the whole chain from
    // CopyParticleDescChain.
    if (!source)
        return nullptr;
    auto copy = std::make_unique<ParticleDesc>();
    CopyParticleDescChain(*copy, *source);
    return copy;
}

// The particle a request describes, aged 0, without its chain.
Particle Unchained(const ParticleDesc& desc) {
    Particle particle;
    particle.position = desc.position;
    // previousPosition starts equal to position, as the particle has not been drawn yet.
    particle.previousPosition = desc.position;
    particle.velocity = desc.velocity;
    particle.acceleration = desc.acceleration;
    particle.size = desc.size;
    particle.growth = desc.growth;
    particle.lifetime = desc.lifetime;
    particle.fade = desc.fade;
    particle.orient = desc.orient;
    particle.callback = desc.callback;
    particle.attachment = desc.attachment;
    // age, lastVelocity and frameRate keep their defaults, so the particle starts aged 0.
    return particle;
}

} // namespace

Particle::Particle(const Particle& other)
    : position(other.position), previousPosition(other.previousPosition), velocity(other.velocity),
      lastVelocity(other.lastVelocity), acceleration(other.acceleration), growth(other.growth),
      size(other.size), age(other.age), lifetime(other.lifetime), fade(other.fade),
      frameRate(other.frameRate), orient(other.orient), chained(CopyChain(other.chained)),
      callback(other.callback), attachment(other.attachment) {}

Particle& Particle::operator=(const Particle& other) {
    // A temporary copy is built and then move-assigned, which deep-copies the chain and frees the
    // old one; self-assignment is skipped.
    if (this != &other)
        *this = Particle(other);
    return *this;
}

Particle Particle::FromDesc(const ParticleDesc& desc) {
    Particle particle = Unchained(desc);
    particle.chained = CopyChain(desc.chained);
    return particle;
}

Particle Particle::FromDesc(ParticleDesc&& desc) {
    Particle particle = Unchained(desc);
    // After the move, the request's chain is left null.
    particle.chained = std::move(desc.chained);
    return particle;
}
