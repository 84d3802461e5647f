#include "common/Random.h"

#include <chrono>
#include <random>

namespace talvir {

namespace {
std::uint64_t systemEntropy()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
} // namespace

SystemRandom::SystemRandom() : m_entropy(systemEntropy())
{
    reseed();
}

void SystemRandom::reseed()
{
    // Mixing in a counter keeps two reseeds within one clock tick from repeating a draw.
    // The system's entropy, drawn once at the start (asking for it costs a system call),
    // is mixed in as well, so two programs started together differ.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_engine.seed(now ^ m_entropy ^ (++m_reseeds * 0xD1B54A32D192ED03ull));
}

int SystemRandom::draw(int a, int b)
{
    if (b < a)
        return a;
    return std::uniform_int_distribution<int>(a, b)(m_engine);
}

} // namespace talvir
