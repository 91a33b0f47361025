#pragma once

#include "codec/tplcodec.h"

class QIODevice;

// Presents an open QIODevice to the codec library as its C stream. Failures the library
// reports are shown through the message service.
class IoDeviceStream {
public:
    explicit IoDeviceStream(QIODevice &device);
    IoDeviceStream(const IoDeviceStream &) = delete;
    IoDeviceStream &operator=(const IoDeviceStream &) = delete;

    TplStream *stream() { return &m_stream; }

private:
    static int64_t size(void *context);
    static int64_t position(void *context);
    static int seek(void *context, int64_t position);
    static int64_t read(void *context, void *data, int64_t maxSize);
    static int64_t write(void *context, const void *data, int64_t size);
    static void report(void *context, const char *text);

    TplStream m_stream;
};
