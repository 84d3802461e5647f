/*
 * Records each speech call as a string in `calls`, turning spoken text from Windows-1251 into
 * UTF-8 so tests can compare readable text. probe counts itself and hands back `offer` at once.
 * The failure callback is only stored in `fail`, and a test calls it itself to simulate a failure.
 */
#pragma once

// A speech engine for window tests: what it offers is set by the test, every call is recorded.
#include "common/Cp1251.h"
#include "talvir/gui/SpeechEngine.h"

#include <string>
#include <vector>

namespace talvir::test {

class FakeSpeechEngine final : public gui::SpeechEngine {
public:
    void say(const std::string& text) override { calls.push_back("say:" + cp1251::toUtf8(text)); }
    void stop() override { calls.push_back("stop"); }
    bool installed() const override { return isInstalled; }
    // Answers synchronously before probe returns, so code that expects an asynchronous answer gets
    // it immediately; the QObject argument is ignored.
    void probe(QObject*, std::function<void(const gui::SpeechOffer&)> known) override
    {
        ++probes;
        known(offer);
    }
    void apply(const gui::SpeechChoice& choice) override
    {
        calls.push_back("apply:" + choice.voice.toStdString() + "/" + std::to_string(choice.rate) +
                        "/" + std::to_string(choice.volume));
    }
    // Storing replaces any earlier callback, so only the latest registration is reached through
    // `fail`.
    void onFailure(QObject*, std::function<void(const QString&)> failed) override
    {
        fail = std::move(failed);
    }

    bool isInstalled = true;
    gui::SpeechOffer offer{gui::SpeechOffer::Status::Ready, {"Russian+male1", "Russian+female2"}};
    int probes = 0;
    std::vector<std::string> calls; // "say:<UTF-8>", "stop", "apply:<voice>/<rate>/<volume>"
    std::function<void(const QString&)> fail;
};

} // namespace talvir::test
