#pragma once

#include "talvir/core/CueMixer.h"
#include "talvir/core/CueStreamWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAudioSink;
class QIODevice;

namespace talvir::gui {

// The two cue players on one audio stream of the default output, which CueMixer fills. The
// stream is opened at a cue. While cues sound a timer tops up the output's small buffer
// every 20 ms (a new cue is heard after at most that buffer's length; an output that pulls
// for itself takes far more ahead, so that a click typed after another would wait behind
// it). 20 ms after the last cue has ended nothing more is written and 0.25 s later the
// stream is closed: a stream left open, fed with silence or running dry, keeps waking the
// program and the sound server dozens of times a second. An idle program thus keeps no
// stream and no timer. While the stream is fed, four times a second a watch looks at it
// and reopens it when it fails or stops draining. The stream takes the format of the first
// cue played (at most two channels, 16 bits) unless the output refuses it; every later cue
// is converted to that format.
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
    struct Loaded {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        std::shared_ptr<const CueMixer::Samples> samples;
    };

    std::shared_ptr<const CueMixer::Samples> load(const std::filesystem::path& file);
    void openStream();
    void startFeeding();
    void closeStream();
    void feed();
    void look();

    QAudioSink* m_sink = nullptr;
    QIODevice* m_into = nullptr; // what the sink takes the frames from
    std::vector<std::int16_t> m_frames;
    std::int64_t m_written = 0; // frames, since the first stream opened
    std::int64_t m_lookedAt = 0;
    std::unique_ptr<CueMixer> m_mixer;
    std::optional<CueStreamWatch> m_watch;
    QTimer m_feedTimer;
    QTimer m_closeTimer;
    QElapsedTimer m_clock;
    std::map<std::filesystem::path, Loaded> m_loaded;
};

} // namespace talvir::gui
