#pragma once

#include <cstdint>
#include <random>

namespace talvir {

// The program's one pseudo-random generator. Tests hand in a scripted source.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Reseeds from the system clock.
    virtual void reseed() = 0;
    // A whole number from a to b inclusive, each equally likely.
    virtual int draw(int a, int b) = 0;
};

class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    void reseed() override;
    int draw(int a, int b) override;

private:
    std::mt19937 m_engine;
    std::uint64_t m_reseeds = 0;
};

} // namespace talvir
