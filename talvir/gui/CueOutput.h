#pragma once

#include "talvir/core/CueMixer.h"
#include "talvir/core/CueStreamWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QAudioSink;

namespace talvir::gui {

// The two cue players on one audio stream of the default output: a pulled stream that
// CueMixer fills, opened at a cue and closed once the mixer has been idle for a while, so
// an idle program keeps no stream and no timer. While the stream is open a watch looks at
// it four times a second and reopens it when it fails or stops draining. The stream takes
// the format of the first cue played (at most two channels, 16 bits) unless the output
// refuses it; every later cue is converted to that format.
class CueOutput : public QObject {
    Q_OBJECT

public:
    explicit CueOutput(QObject* parent);
    ~CueOutput() override;

    // Cuts off the player's cue and starts the file's sound at once. A file that cannot be
    // read as a wave file plays nothing.
    void play(Player player, const std::filesystem::path& file);
    void stop(Player player);
    bool streamOpen() const { return m_sink != nullptr; }

private:
    class Stream;
    struct Loaded {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        std::shared_ptr<const CueMixer::Samples> samples;
    };

    std::shared_ptr<const CueMixer::Samples> load(const std::filesystem::path& file);
    void openStream();
    void closeStream();
    void look();

    Stream* m_stream = nullptr;
    QAudioSink* m_sink = nullptr;
    std::unique_ptr<CueMixer> m_mixer;
    std::optional<CueStreamWatch> m_watch;
    QTimer m_watchTimer;
    QElapsedTimer m_clock;
    std::map<std::filesystem::path, Loaded> m_loaded;
};

} // namespace talvir::gui
