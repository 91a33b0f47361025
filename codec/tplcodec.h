#ifndef TPLCODEC_H
#define TPLCODEC_H

/*
 * The stream functions of the tplcodec library. Every function takes the source stream
 * first and the destination stream second; both belong to the caller. The source is read
 * whole from position 0, the output is written at the destination's position.
 *
 * A stream crosses the library boundary as a plain C struct of callbacks over the caller's
 * own stream object, so the library depends on no framework of the programs.
 */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TplStream {
    /* The caller's stream object, passed back to every callback. */
    void *context;
    /* Total size in bytes, or a negative value when unknown. */
    int64_t (*size)(void *context);
    int64_t (*position)(void *context);
    /* Non-zero when the position was set. */
    int (*seek)(void *context, int64_t position);
    /* Bytes read into data (0 at the end), or a negative value on an error. */
    int64_t (*read)(void *context, void *data, int64_t maxSize);
    /* Bytes written from data, or a negative value on an error. */
    int64_t (*write)(void *context, const void *data, int64_t size);
    /* Shows a failure to the user; text is UTF-8. May be null: the failure goes unshown. */
    void (*report)(void *context, const char *text);
} TplStream;

#if defined(_WIN32)
#define TPLCODEC_API __declspec(dllexport)
#else
#define TPLCODEC_API __attribute__((visibility("default")))
#endif

/* Base64 text (RFC 4648, "=" padding, no line breaks) of the whole source. */
TPLCODEC_API bool Encode(TplStream *source, TplStream *destination);
/* The bytes that the base64 text of the source stands for. Only whole groups of four
 * characters count, "=" is padding only in the last group, and a character outside the
 * alphabet counts as "A". */
TPLCODEC_API bool Decode(TplStream *source, TplStream *destination);
/* The source's bytes in exchanged positions: same length, first and last three bytes kept. */
TPLCODEC_API void EncodeExChange(TplStream *source, TplStream *destination);
/* Undoes EncodeExChange. */
TPLCODEC_API void DecodeExChange(TplStream *source, TplStream *destination);
/* The zlib stream (RFC 1950, level 6) of the whole source. */
TPLCODEC_API bool ZipStream(TplStream *source, TplStream *destination);
/* The content of the one complete zlib stream that the source holds. */
TPLCODEC_API bool UnZipStream(TplStream *source, TplStream *destination);

/* Function types for callers that resolve the functions by name. */
typedef bool (*TplCodecFunction)(TplStream *source, TplStream *destination);
typedef void (*TplExchangeFunction)(TplStream *source, TplStream *destination);

#ifdef __cplusplus
}
#endif

#endif
