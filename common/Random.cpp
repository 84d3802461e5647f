#include "common/Random.h"

#include <chrono>

namespace talvir {

SystemRandom::SystemRandom()
{
    reseed();
}

void SystemRandom::reseed()
{
    // Mixing in a counter keeps two reseeds within one clock tick from repeating a draw.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                      static_cast<std::uint32_t>(++m_reseeds), std::random_device{}()};
    m_engine.seed(seq);
}

int SystemRandom::draw(int a, int b)
{
    if (b < a)
        return a;
    return std::uniform_int_distribution<int>(a, b)(m_engine);
}

} // namespace talvir
