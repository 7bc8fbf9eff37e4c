/*
 * Steps systems through update() by fixed times and checks the simulation itself: how many random
 * numbers a birth uses, when particles are born and die, where they end up, and when a system
 * stops or removes itself. Steps of a whole second keep the results easy to work out by hand.
 * Births come before ageing within an update, so a particle has already moved by one step when the
 * update that bore it returns.
 */
#include "particle_test_context.h"

#include <cmath>
#include <functional>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "foundation/Random.h"

namespace brim {
namespace {

// How many numbers of the generator the action consumed.
int drawsUsedBy(const std::function<void()>& action)
{
    // The generator is seeded twice with the same number, first to record what it yields and then
    // to run the action on the same sequence. The next number drawn afterwards tells how far the
    // action got: after 18 draws it equals sequence[18].
    seedRandom15(99);
    std::vector<int> sequence;
    for (int i = 0; i < 64; ++i) {
        sequence.push_back(random15());
    }
    seedRandom15(99);
    action();
    const int next = random15();
    for (int i = 0; i < 64; ++i) {
        // The first match counts, so the result is right only if the value does not also occur
        // earlier in the sequence.
        if (sequence[std::size_t(i)] == next) {
            return i;
        }
    }
    // The number was not among the 64 recorded, as happens when the action draws more than the
    // record covers.
    return -1;
}

class ParticleSimulationTest : public testing::ParticleTestContext {};

TEST_F(ParticleSimulationTest, BirthsDrawVariancesInTheSpecifiedNumber)
{
    // The shared part takes 15 numbers, one more with an end size, and each mode adds 3. An end
    // size equal to the start size skips its draw, but the end radius uses one even when constant:
    // radius mode needs 15 + 3 = 18 in that row.
    struct Case {
        const char* what;
        ParticleSystem::Mode mode;
        float endSize;
        float endRadius;
        int draws;
    };
    // life, position 2, colours 8, start size, [end size], spins 2, angle,
    // then speed and two accelerations, or radius, end radius and turn.
    const Case cases[] = {
        {"gravity, constant size", ParticleSystem::Mode::GRAVITY, -1, 0, 18},
        {"gravity, end size", ParticleSystem::Mode::GRAVITY, 5, 0, 19},
        {"radius, constant size and radius", ParticleSystem::Mode::RADIUS, -1, -1, 18},
        {"radius, end size and radius", ParticleSystem::Mode::RADIUS, 5, 3, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemQuad* system = still(4);
        system->setEmitterMode(c.mode);
        system->setEndSize(c.endSize);
        system->setEndRadius(c.endRadius);
        // The system is built and set up outside the measured action, and addParticle() is called
        // directly, so exactly one birth is counted.
        EXPECT_EQ(drawsUsedBy([system] { system->addParticle(); }), c.draws);
    }
}

TEST_F(ParticleSimulationTest, AFullPoolBanksNoTime)
{
    ParticleSystemQuad* system = still(2);
    // Long enough for the first particle to be alive when the second fills the pool.
    system->setLife(2.5f);
    system->update(1);
    system->update(1);
    EXPECT_TRUE(system->isFull());
    // The first particle reaches age 3 and dies here, after the births of this update, so its slot
    // is open only to the next one. Then a third is born and the second dies in turn, leaving one.
    system->update(1);  // full: the counter does not grow
    system->update(1);  // the first two died at 2.5 s
    EXPECT_EQ(system->getParticleCount(), 1) << "one birth, not a burst making up for the full frames";
}

TEST_F(ParticleSimulationTest, RateZeroNeverAgesTheEmitterAndDurationZeroStopsAtOnce)
{
    ParticleSystemQuad* idle = still(4);
    idle->setEmissionRate(0);
    idle->setDuration(1);
    for (int i = 0; i < 5; ++i) {
        idle->update(1);
    }
    // Five seconds have passed against a duration of 1, yet the emitter is not finished: its clock
    // stands still while it emits nothing.
    EXPECT_FLOAT_EQ(idle->getElapsed(), 0);
    EXPECT_TRUE(idle->isActive());
    EXPECT_EQ(idle->getParticleCount(), 0);

    ParticleSystemQuad* once = ParticleSystemQuad::createWithTotalParticles(10);
    once->setLife(10);
    // 3.5 a second for one second gives three whole births. The half left over is not made up
    // later, as the second update shows.
    once->setEmissionRate(3.5f);
    once->update(1);
    EXPECT_FALSE(once->isActive()) << "duration 0 stops after the first update";
    EXPECT_EQ(once->getParticleCount(), 3);
    EXPECT_FLOAT_EQ(once->getElapsed(), 0) << "stopping sets elapsed to the duration";
    once->update(1);
    EXPECT_EQ(once->getParticleCount(), 3);
}

TEST_F(ParticleSimulationTest, ADeathMovesTheLastLivingRecordIntoTheSlot)
{
    ParticleSystemQuad* system = still(3);
    system->setSpeed(10);
    system->setAngle(90);
    system->setLife(1.5f);
    system->update(1);  // a born, at 10 after 1 s
    // Affects births from here on; the first particle keeps the life of 1.5 it was born with.
    system->setLife(5);
    system->update(1);  // b born; a dies and b takes slot 0
    ASSERT_EQ(system->getParticleCount(), 1);
    // The slot is processed again after the move. If the pass went on to the next slot instead, b
    // would miss its first step and still be at 0.
    EXPECT_NEAR(system->getParticles()[0].pos.y, 10, 1e-3) << "b, aged in slot 0 in the same pass";
    system->update(1);  // c born behind b
    ASSERT_EQ(system->getParticleCount(), 2);
    const Particle* particles = system->getParticles();
    EXPECT_NEAR(particles[0].pos.y, 20, 1e-3);
    EXPECT_NEAR(particles[1].pos.y, 10, 1e-3);
    EXPECT_EQ(system->getParticleIndex(), 2);
}

// The checks read quads, whose vertices are relative to the emitter. For FREE, a particle born at
// world x 10 is therefore drawn at 10 - 30 = -20 once the parent has moved to 30.
TEST_F(ParticleSimulationTest, PositionTypesPlaceParticlesAgainstTheirReference)
{
    struct Case {
        ParticleSystem::PositionType type;
        float drawnX;  // where the particle born at parent x 10 is drawn once the parent is at 30
    };
    // FREE keeps the world place of birth, RELATIVE the place against the
    // parent (the node moved within it), ATTACHED moves with the emitter.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, -20},
        {ParticleSystem::PositionType::RELATIVE, 0},
        {ParticleSystem::PositionType::ATTACHED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Node* parent = Node::create();
        parent->setPosition(10, 0);
        ParticleSystemQuad* system = still(1);
        system->setPositionType(c.type);
        parent->addChild(system);
        // The birth has to come before the move, because it fixes the reference place. With a pool
        // of one, slot 0 still holds the same particle after the second update.
        system->update(1);
        parent->setPosition(30, 0);
        system->update(1);
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
        // The middle of the bottom edge is the particle's x, as the quad is not rotated.
        EXPECT_NEAR((quad.bl.vertices.x + quad.br.vertices.x) / 2, c.drawnX, 1e-3);
    }

    Node* parent = Node::create();
    ParticleSystemQuad* system = still(1);
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    parent->addChild(system);
    system->update(1);
    // Moving the parent gives 0 for both RELATIVE and ATTACHED. Moving the emitter itself
    // separates them: ATTACHED would stay at 0.
    system->setPosition(5, 0);
    system->update(1);
    const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    EXPECT_NEAR((quad.bl.vertices.x + quad.br.vertices.x) / 2, -5, 1e-3)
        << "RELATIVE: moving the emitter inside its parent leaves the particle where it was in the parent";
}

TEST_F(ParticleSimulationTest, AFlippedYMirrorsTheMotion)
{
    struct Case {
        ParticleSystem::Mode mode;
        int flipped;
        Vec2 position;
    };
    // Gravity: velocity (6, 8) for 1 s. Radius: radius 10 at 45 degrees, drawn at -cos, -sin.
    const float r = 10 * 0.70710677f;
    // The flip acts differently in the two modes: in gravity mode it negates both axes of the
    // motion, in radius mode only y.
    const Case cases[] = {
        {ParticleSystem::Mode::GRAVITY, 1, Vec2(6, 8)},
        {ParticleSystem::Mode::GRAVITY, -1, Vec2(-6, -8)},
        {ParticleSystem::Mode::RADIUS, 1, Vec2(-r, -r)},
        {ParticleSystem::Mode::RADIUS, -1, Vec2(-r, r)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + c.flipped);
        ParticleSystemQuad* system = still(1);
        system->setEmitterMode(c.mode);
        system->setYCoordFlipped(c.flipped);
        // The direction of (6, 8) in degrees, about 53.13. That vector has length 10, so a speed
        // of 10 gives exactly this velocity.
        const float gravityAngle = float(std::atan2(8.0, 6.0) * 57.29578);
        system->setAngle(c.mode == ParticleSystem::Mode::RADIUS ? 45 : gravityAngle);
        system->setSpeed(10);
        system->setStartRadius(10);
        // Keeps the radius at 10 for the whole life; with another end radius it would have changed
        // after 1 s.
        system->setEndRadius(ParticleSystem::kStartRadiusEqualToEndRadius);
        system->update(1);
        const Particle& particle = system->getParticles()[0];
        EXPECT_NEAR(particle.pos.x, c.position.x, 1e-3);
        EXPECT_NEAR(particle.pos.y, c.position.y, 1e-3);
    }
}

TEST_F(ParticleSimulationTest, AutoRemoveFiresAtTheLastDeath)
{
    Node* parent = Node::create();
    ParticleSystemQuad* system = still(2);
    system->setLife(1.5f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(1);
    // Without this the next update would bear another particle and the pool would not run empty.
    system->stopSystem();
    system->update(1);  // the only particle dies
    // Checked through the parent, since the removal took place inside the update.
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    Node* other = Node::create();
    ParticleSystemQuad* never = still(2);
    never->setAutoRemoveOnFinish(true);
    never->stopSystem();
    other->addChild(never);
    // The system is stopped and empty, but no particle dies in this update, and removal depends on
    // a death.
    never->update(1);
    EXPECT_EQ(other->getChildrenCount(), 1u) << "a system that never emitted stays";
}

TEST_F(ParticleSimulationTest, ResetKillsTheLivingAndPlainSystemsRefuseAPoolTheyDoNotHave)
{
    ParticleSystemQuad* system = still(3);
    system->update(1);
    system->update(1);
    system->resetSystem();
    // Set after the reset so that the following update bears nothing; with 0 s passing, only the
    // reset can have emptied the pool.
    system->setEmissionRate(0);
    system->update(0);
    EXPECT_EQ(system->getParticleCount(), 0);

    ParticleSystem* plain = ParticleSystem::createWithTotalParticles(4);
    testing::LogCapture logs;
    // The base class keeps the pool it was created with: growing from 4 to 100 is refused with a
    // message, while shrinking to 2 fits inside it and works.
    plain->setTotalParticles(100);
    EXPECT_EQ(plain->getTotalParticles(), 4);
    EXPECT_FALSE(logs.take().empty());
    plain->setTotalParticles(2);
    EXPECT_EQ(plain->getTotalParticles(), 2);
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(-1), nullptr);
}

}  // namespace
}  // namespace brim
