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
    // The system's entropy is mixed in as well, so two programs started together differ.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t entropy = (static_cast<std::uint64_t>(m_device()) << 32) ^ m_device();
    m_engine.seed(now ^ entropy ^ (++m_reseeds * 0xD1B54A32D192ED03ull));
}

int SystemRandom::draw(int a, int b)
{
    if (b < a)
        return a;
    return std::uniform_int_distribution<int>(a, b)(m_engine);
}

} // namespace talvir
