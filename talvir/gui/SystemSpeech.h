#pragma once

#include "talvir/gui/SpeechEngine.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

class QThread;
class QTextToSpeech;

namespace talvir::gui {

// The system's text-to-speech (Qt TextToSpeech; on Linux, speech-dispatcher). The engine
// lives in a thread of its own: starting it and listing its voices take seconds, and a
// speech service that hangs must never hold up a turn or the window. Lines are handed over
// and said there; say() and stop() return at once.
class SystemSpeech final : public SpeechEngine {
public:
    SystemSpeech();
    ~SystemSpeech() override;
    SystemSpeech(const SystemSpeech&) = delete;
    SystemSpeech& operator=(const SystemSpeech&) = delete;

    void say(const std::string& text) override;
    void stop() override;
    bool installed() const override;
    void probe(QObject* context, std::function<void(const SpeechOffer&)> known) override;
    void apply(const SpeechChoice& choice) override;
    void onFailure(QObject* context, std::function<void(const QString&)> failed) override;

    // Waits until every line handed over has been said (or cut off), up to `limit`; for a
    // program that ends right after its last line. True when all was said in time.
    bool waitUntilSaid(std::chrono::milliseconds limit);

private:
    struct Shared;
    void start();
    void post(std::function<void(Shared&)> work);

    mutable std::optional<bool> m_installed;
    std::shared_ptr<Shared> m_shared; // also held by the work handed to the thread
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr; // lives in m_thread
};

} // namespace talvir::gui
