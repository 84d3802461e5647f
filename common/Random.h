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
    // SplitMix64: its whole state is one number, so a reseed at every turn costs nothing,
    // where a Mersenne twister spends thousands of steps filling its state.
    class Engine {
    public:
        using result_type = std::uint64_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~result_type{0}; }
        void seed(result_type s) { m_state = s; }
        result_type operator()()
        {
            result_type z = (m_state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }

    private:
        result_type m_state = 0;
    };

    Engine m_engine;
    std::uint64_t m_entropy; // the system's, drawn once
    std::uint64_t m_reseeds = 0;
};

} // namespace talvir
