#include "talvir/gui/CueOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace talvir::gui {
namespace {

constexpr int kIdleAfterMs = 20;   // silence written after the last cue, before feeding stops
constexpr int kCloseAfterMs = 250; // how long a stream that runs dry stays open
constexpr int kFeedEveryMs = 20;   // the top-up beat while the stream is open
constexpr int kWatchEveryMs = 250; // the watch's beat
constexpr int kStallAfterMs = 750; // how long a stream may take too little
constexpr int kBufferMs = 60;      // what the output holds ahead of the ear
constexpr int kLeadMs = 30;        // silence that opens a stream

} // namespace

CueOutput::CueOutput(QObject* parent) : QObject(parent)
{
    m_feedTimer.setInterval(kFeedEveryMs);
    m_feedTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_feedTimer, &QTimer::timeout, this, &CueOutput::feed);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseAfterMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &CueOutput::closeStream);
    m_clock.start();
}

CueOutput::~CueOutput()
{
    closeStream();
}

std::shared_ptr<const CueMixer::Samples> CueOutput::load(const std::filesystem::path& file)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return nullptr;
    auto& loaded = m_loaded[file];
    if (loaded.samples && loaded.written == written && loaded.size == size)
        return loaded.samples;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto sound = decodeWav(bytes);
    if (!sound)
        return nullptr;
    if (!m_mixer) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(sound->rate);
        format.setChannelCount(std::min(sound->channels, 2));
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isNull() && !device.isFormatSupported(format)) {
            format.setSampleRate(device.preferredFormat().sampleRate());
            format.setChannelCount(std::min(device.preferredFormat().channelCount(), 2));
        }
        m_mixer = std::make_unique<CueMixer>(
            CueMixer::Format{format.sampleRate(), format.channelCount()}, kIdleAfterMs);
    }
    loaded = Loaded{written, size, m_mixer->convert(*sound)};
    return loaded.samples;
}

void CueOutput::play(Player player, const std::filesystem::path& file)
{
    auto samples = load(file);
    if (!samples)
        return;
    m_mixer->start(player, std::move(samples));
    if (!m_watch)
        m_watch.emplace(m_mixer->format().rate, kStallAfterMs);
    if (!m_sink)
        openStream();
    else if (!m_feedTimer.isActive())
        startFeeding();
}

void CueOutput::stop(Player player)
{
    if (!m_mixer)
        return;
    m_mixer->stop(player);
}

void CueOutput::openStream()
{
    QAudioFormat format;
    format.setSampleRate(m_mixer->format().rate);
    format.setChannelCount(m_mixer->format().channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    m_sink->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
    m_into = m_sink->start();
    startFeeding();
}

void CueOutput::startFeeding()
{
    m_closeTimer.stop();
    m_watch->opened(m_clock.elapsed(), m_written);
    m_lookedAt = m_clock.elapsed();
    // A stream just opened, or one that ran dry, can lose its first few milliseconds while
    // the output gets going; a little silence in front keeps the first cue whole.
    if (m_into) {
        const QByteArray lead(m_sink->format().bytesForDuration(kLeadMs * 1000), '\0');
        m_into->write(lead);
    }
    feed();
    m_feedTimer.start();
}

void CueOutput::closeStream()
{
    m_feedTimer.stop();
    m_closeTimer.stop();
    if (!m_sink)
        return;
    m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
    m_into = nullptr;
}

// Writes as many frames as the output has room for.
void CueOutput::feed()
{
    if (!m_sink)
        return;
    if (m_into) {
        const int frameBytes = 2 * m_mixer->format().channels;
        const qint64 frames = m_sink->bytesFree() / frameBytes;
        if (frames > 0) {
            m_frames.resize(static_cast<size_t>(frames) * m_mixer->format().channels);
            m_mixer->mix(m_frames.data(), static_cast<size_t>(frames));
            const qint64 written =
                m_into->write(reinterpret_cast<const char*>(m_frames.data()), frames * frameBytes);
            if (written > 0)
                m_written += written / frameBytes;
        }
    }
    if (m_mixer->idle()) {
        // Nothing more to write: the stream runs dry, which costs no wake-ups, and is
        // closed a little later unless a cue comes first.
        m_feedTimer.stop();
        m_closeTimer.start();
        return;
    }
    if (m_clock.elapsed() - m_lookedAt >= kWatchEveryMs) {
        m_lookedAt = m_clock.elapsed();
        look();
    }
}

void CueOutput::look()
{
    const auto error = m_sink->error();
    const bool failed = !m_into || m_sink->state() == QAudio::StoppedState ||
                        (error != QAudio::NoError && error != QAudio::UnderrunError);
    const bool idle = m_mixer->idle();
    switch (m_watch->look(m_clock.elapsed(), m_written, failed, idle)) {
    case CueStreamWatch::Verdict::Keep:
        break;
    case CueStreamWatch::Verdict::Reopen:
        closeStream();
        openStream();
        break;
    case CueStreamWatch::Verdict::Close:
        if (idle) {
            m_feedTimer.stop();
            m_closeTimer.start();
            break;
        }
        closeStream();
        {
            // The output gave up: the cues it could not play are dropped, not saved up.
            m_mixer->stop(Player::MP);
            m_mixer->stop(Player::MP2);
        }
        break;
    }
}

} // namespace talvir::gui
