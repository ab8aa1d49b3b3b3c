#include "core/PrivateFiles.h"

#include <cstring>
#include <vector>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace privatefiles
{
namespace
{
constexpr size_t streamBufferSize = 32768;

// A name that stays inside the folder it is created in.
bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
}
} // namespace

#if ! JUCE_WINDOWS

namespace
{
// Writes to a file descriptor that it owns, through a buffer. The first
// failure sticks: every later write or seek fails too, so a short file can
// never pass for a whole one. The descriptor is closed, and the report filled
// in, on destruction.
class DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int fileDescriptor, WriteReport& reportTo) :
        descriptor (fileDescriptor), report (reportTo), buffer (streamBufferSize)
    {
        report = {};
    }

    ~DescriptorStream() override
    {
        flushBuffer();

        struct stat info
        {
        };
        if (::fstat (descriptor, &info) == 0)
            report.finalSize = (juce::int64) info.st_size;
        else
            failed = true;

        if (::close (descriptor) != 0)
            failed = true;

        report.ok = ! failed;
    }

    void flush() override { flushBuffer(); }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! flushBuffer() || newPosition < 0 || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return fail();

        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        if (failed)
            return false;

        if (used + numBytes > buffer.size() && ! flushBuffer())
            return false;

        if (numBytes >= buffer.size())
        {
            if (! writeAll (static_cast<const char*> (data), numBytes))
                return false;
        }
        else
        {
            std::memcpy (buffer.data() + used, data, numBytes);
            used += numBytes;
        }

        position += (juce::int64) numBytes;
        return true;
    }

private:
    bool fail() noexcept
    {
        failed = true;
        return false;
    }

    bool writeAll (const char* data, size_t count) noexcept
    {
        while (count > 0)
        {
            const auto written = ::write (descriptor, data, count);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail();

            data += written;
            count -= (size_t) written;
        }
        return true;
    }

    bool flushBuffer() noexcept
    {
        if (failed)
            return false;

        const auto count = used;
        used = 0;
        return writeAll (buffer.data(), count);
    }

    const int descriptor;
    WriteReport& report;
    std::vector<char> buffer;
    size_t used = 0;
    juce::int64 position = 0;
    bool failed = false;
};
} // namespace

PrivateFolder::PrivateFolder (const juce::File& parent, const juce::String& name) : folder (parent.getChildFile (name))
{
    if (! isPlainName (name))
        return;

    const auto fullPath = folder.getFullPathName();
    const auto* path = fullPath.toRawUTF8();

    // Made private from the start; a folder that already exists has to show
    // that it is this user's own before anything is written into it.
    if (::mkdir (path, 0700) != 0 && errno == ENOENT && parent.createDirectory())
        ::mkdir (path, 0700);

    // O_NOFOLLOW refuses a link in the folder's place; O_NONBLOCK keeps a
    // planted FIFO from stalling the open.
    const auto opened = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        return;

    struct stat info
    {
    };
    const bool ownPrivateFolder = ::fstat (opened, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
                                  && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (! ownPrivateFolder)
    {
        ::close (opened);
        return;
    }

    descriptor = opened;
    usable = true;
}

PrivateFolder::~PrivateFolder()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

NewFile PrivateFolder::createFile (const juce::String& fileName, WriteReport& report)
{
    if (! usable || ! isPlainName (fileName))
        return {};

    // Relative to the folder opened above, so that the checked folder is the
    // one written into, whatever happens to its path meanwhile. O_EXCL fails
    // on any existing name, a link (even a dangling one) included.
    const auto opened =
        ::openat (descriptor, fileName.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0)
        return { errno == EEXIST ? Outcome::nameTaken : Outcome::failed, nullptr };

    return { Outcome::created, std::make_unique<DescriptorStream> (opened, report) };
}

void PrivateFolder::removeFile (const juce::String& fileName)
{
    if (usable && isPlainName (fileName))
        ::unlinkat (descriptor, fileName.toRawUTF8(), 0);
}

#else

namespace
{
// A juce::FileOutputStream that remembers its first failure and fills in the
// report when it is destroyed.
class ReportingFileStream final : public juce::OutputStream
{
public:
    ReportingFileStream (std::unique_ptr<juce::FileOutputStream> streamToUse, WriteReport& reportTo) :
        stream (std::move (streamToUse)), file (stream->getFile()), report (reportTo)
    {
        report = {};
    }

    ~ReportingFileStream() override
    {
        stream->flush();
        failed = failed || stream->getStatus().failed();
        stream.reset();
        report.finalSize = file.getSize();
        report.ok = ! failed;
    }

    void flush() override
    {
        stream->flush();
        noteStatus();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        return ! failed && noteStatus (stream->setPosition (newPosition));
    }
    juce::int64 getPosition() override { return stream->getPosition(); }
    bool write (const void* data, size_t numBytes) override
    {
        return ! failed && noteStatus (stream->write (data, numBytes));
    }

private:
    bool noteStatus (bool succeeded = true)
    {
        failed = failed || ! succeeded || stream->getStatus().failed();
        return ! failed;
    }

    std::unique_ptr<juce::FileOutputStream> stream;
    const juce::File file;
    WriteReport& report;
    bool failed = false;
};
} // namespace

PrivateFolder::PrivateFolder (const juce::File& parent, const juce::String& name) : folder (parent.getChildFile (name))
{
    // A folder that cannot be made shows when its files cannot be created.
    usable = isPlainName (name);
    if (usable)
        folder.createDirectory();
}

PrivateFolder::~PrivateFolder() = default;

NewFile PrivateFolder::createFile (const juce::String& fileName, WriteReport& report)
{
    if (! usable || ! isPlainName (fileName))
        return {};

    const auto file = folder.getChildFile (fileName);
    if (file.exists())
        return { Outcome::nameTaken, nullptr };

    auto stream = std::make_unique<juce::FileOutputStream> (file, streamBufferSize);
    if (stream->failedToOpen())
        return {};

    return { Outcome::created, std::make_unique<ReportingFileStream> (std::move (stream), report) };
}

void PrivateFolder::removeFile (const juce::String& fileName)
{
    if (usable && isPlainName (fileName))
        folder.getChildFile (fileName).deleteFile();
}

#endif
} // namespace privatefiles
