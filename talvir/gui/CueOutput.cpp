#include "talvir/gui/CueOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <fstream>
#include <iterator>
#include <mutex>

namespace talvir::gui {
namespace {

constexpr int kIdleAfterMs = 1500;   // silence before the stream closes
constexpr int kWatchEveryMs = 250;   // the watch's beat while the stream is open
constexpr int kStallAfterMs = 750;   // how long a stream may take too little
constexpr int kBufferMs = 60;        // what the output holds ahead of the ear

} // namespace

// What the audio sink pulls: the mixer's frames, as many as it asks for, for ever.
class CueOutput::Stream final : public QIODevice {
public:
    Stream(CueMixer& mixer, QObject* parent) : QIODevice(parent), m_mixer(mixer)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return frameBytes() * m_mixer.format().rate + QIODevice::bytesAvailable();
    }
    qint64 pulledFrames() const
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_pulled;
    }
    std::mutex& mutex() const { return m_mutex; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / frameBytes();
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_mixer.mix(reinterpret_cast<std::int16_t*>(data), static_cast<size_t>(frames));
        m_pulled += frames;
        return frames * frameBytes();
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 frameBytes() const { return 2 * m_mixer.format().channels; }
    CueMixer& m_mixer;
    mutable std::mutex m_mutex;
    qint64 m_pulled = 0;
};

CueOutput::CueOutput(QObject* parent) : QObject(parent)
{
    m_watchTimer.setInterval(kWatchEveryMs);
    connect(&m_watchTimer, &QTimer::timeout, this, &CueOutput::look);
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
    if (m_stream) {
        const std::lock_guard<std::mutex> hold(m_stream->mutex());
        m_mixer->start(player, std::move(samples));
    } else {
        m_mixer->start(player, std::move(samples));
    }
    if (!m_sink) {
        openStream();
        m_watch.emplace(m_mixer->format().rate, kStallAfterMs);
        m_watch->opened(m_clock.elapsed(), m_stream->pulledFrames());
    }
}

void CueOutput::stop(Player player)
{
    if (!m_mixer)
        return;
    if (m_stream) {
        const std::lock_guard<std::mutex> hold(m_stream->mutex());
        m_mixer->stop(player);
    } else {
        m_mixer->stop(player);
    }
}

void CueOutput::openStream()
{
    if (!m_stream)
        m_stream = new Stream(*m_mixer, this);
    QAudioFormat format;
    format.setSampleRate(m_mixer->format().rate);
    format.setChannelCount(m_mixer->format().channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    m_sink->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
    m_sink->start(m_stream);
    m_watchTimer.start();
}

void CueOutput::closeStream()
{
    m_watchTimer.stop();
    if (!m_sink)
        return;
    m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
}

void CueOutput::look()
{
    if (!m_sink || !m_watch)
        return;
    const auto error = m_sink->error();
    const bool failed = m_sink->state() == QAudio::StoppedState ||
                        (error != QAudio::NoError && error != QAudio::UnderrunError);
    bool idle = false;
    {
        const std::lock_guard<std::mutex> hold(m_stream->mutex());
        idle = m_mixer->idle();
    }
    switch (m_watch->look(m_clock.elapsed(), m_stream->pulledFrames(), failed, idle)) {
    case CueStreamWatch::Verdict::Keep:
        break;
    case CueStreamWatch::Verdict::Reopen:
        closeStream();
        openStream();
        m_watch->opened(m_clock.elapsed(), m_stream->pulledFrames());
        break;
    case CueStreamWatch::Verdict::Close:
        closeStream();
        if (!idle) {
            // The output gave up: the cues it could not play are dropped, not saved up.
            const std::lock_guard<std::mutex> hold(m_stream->mutex());
            m_mixer->stop(Player::MP);
            m_mixer->stop(Player::MP2);
        }
        break;
    }
}

} // namespace talvir::gui
