/*
 * Reads on until n bytes have come or a read gives nothing, since one read may return fewer than
 * asked.
 */
#include "engine/par2/Par2Input.h"

#include "platform/files/File.h"

namespace porukano::par2 {

qint64 DirectInput::ReadAll(platform::File& file, char* buffer, qint64 n) {
    qint64 got = 0;
    while (got < n) {
        const qint64 now = file.read(buffer + got, n - got);
        if (now <= 0) {
            break;
        }
        got += now;
    }
    return got;
}

}  // namespace porukano::par2
