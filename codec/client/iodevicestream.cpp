/*
 * Translates the callbacks of a C stream into calls on the QIODevice whose address travels as the
 * context. The callbacks are static because the struct holds plain function pointers. The device
 * is not owned and must outlive this object.
 */
#include "codec/client/iodevicestream.h"

#include "platform/messageservice.h"

#include <QCoreApplication>
#include <QIODevice>

namespace {
QIODevice *device(void *context)
{
    return static_cast<QIODevice *>(context);
}
}

IoDeviceStream::IoDeviceStream(QIODevice &device)
    : m_stream{&device, &IoDeviceStream::size, &IoDeviceStream::position, &IoDeviceStream::seek,
               &IoDeviceStream::read, &IoDeviceStream::write, &IoDeviceStream::report}
{
}

int64_t IoDeviceStream::size(void *context)
{
    // -1 stands for an unknown size; StreamAccess::readAll then simply reads until the end.
    return device(context)->isSequential() ? -1 : device(context)->size();
}

int64_t IoDeviceStream::position(void *context)
{
    return device(context)->pos();
}

int IoDeviceStream::seek(void *context, int64_t position)
{
    return device(context)->seek(position) ? 1 : 0;
}

int64_t IoDeviceStream::read(void *context, void *data, int64_t maxSize)
{
    // QIODevice gives -1 for an error, which StreamAccess::readSome turns into a StreamError.
    return device(context)->read(static_cast<char *>(data), maxSize);
}

int64_t IoDeviceStream::write(void *context, const void *data, int64_t size)
{
    return device(context)->write(static_cast<const char *>(data), size);
}

void IoDeviceStream::report(void *, const char *text)
{
    MessageService::warn(QCoreApplication::applicationName(), QString::fromUtf8(text));
}
