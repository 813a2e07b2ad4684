#include "engine/par2/Par2Files.h"

#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace porukano::par2 {
namespace {

// A packet other than a slice is read whole; none this program writes comes near this.
constexpr quint64 kLargestReadPacket = quint64(16) << 20;
constexpr qint64 kScanChunk = qint64(1) << 20;

QString BaseName(const QString& pieceName) {
    const qsizetype dot = pieceName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? pieceName : pieceName.left(dot);
}

qint64 ReadAt(Input& input, platform::File& file, qint64 offset, char* into, qint64 n) {
    file.seek(offset);
    return input.ReadAll(file, into, n);
}

// The input given, or straight reads of the file without one.
Input& InputOr(Input* given, DirectInput& direct) {
    return given ? *given : direct;
}

// Where the next packet's magic begins at or after `from`; the file's length when nowhere.
qint64 NextMagic(Input& input, platform::File& file, qint64 from, qint64 length) {
    const QByteArrayView magic(kMagic, sizeof kMagic);
    QByteArray chunk(kScanChunk, '\0');
    for (qint64 at = from; at + qint64(sizeof kMagic) <= length;
         at += kScanChunk - qint64(sizeof kMagic) + 1) {
        const qint64 got = ReadAt(input, file, at, chunk.data(), kScanChunk);
        const qsizetype found = QByteArrayView(chunk.constData(), got).indexOf(magic);
        if (found >= 0) {
            return at + found;
        }
    }
    return length;
}

// The MD5 of a slice packet, its data read in stripes; true when it matches its header.
bool SlicePacketHolds(Input& input, platform::File& file, qint64 at, const PacketHeader& header,
                      const char* headBytes) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArrayView(headBytes + 32, kPacketHeaderSize - 32));
    QByteArray chunk(kScanChunk, '\0');
    for (qint64 done = kPacketHeaderSize; done < qint64(header.Length);) {
        const qint64 n = std::min<qint64>(kScanChunk, qint64(header.Length) - done);
        if (ReadAt(input, file, at + done, chunk.data(), n) != n) {
            return false;
        }
        hash.addData(QByteArrayView(chunk.constData(), n));
        done += n;
    }
    return hash.result() == header.Md5;
}

struct Packets {
    std::vector<std::pair<QByteArray, MainBody>> Mains;            // with the set id
    std::map<std::pair<QByteArray, QByteArray>, InputFile> Files;  // by set id and file id
    std::map<std::pair<QByteArray, QByteArray>, std::pair<QByteArray, quint32>> Checks;
    std::vector<std::pair<QByteArray, FoundSlice>> Slices;
};

void ReadPacketsOf(Input& input, const QString& dosPath, Packets& packets) {
    platform::File file = platform::File::openRead(dosPath);
    const qint64 length = file.length();
    char head[kPacketHeaderSize];
    for (qint64 at = NextMagic(input, file, 0, length); at + kPacketHeaderSize <= length;) {
        std::optional<PacketHeader> header;
        if (ReadAt(input, file, at, head, kPacketHeaderSize) == kPacketHeaderSize) {
            header = ReadPacketHeader(head);
        }
        bool sound = header && header->Length <= quint64(length - at);
        if (sound && header->Type == PacketType::RecoverySlice) {
            sound = header->Length >= quint64(kRecoveryHeadSize) &&
                    SlicePacketHolds(input, file, at, *header, head);
            if (sound) {
                char exponent[4];
                ReadAt(input, file, at + kPacketHeaderSize, exponent, 4);
                packets.Slices.emplace_back(
                    header->SetId, FoundSlice{qFromLittleEndian<quint32>(exponent), dosPath,
                                              at + kRecoveryHeadSize,
                                              header->Length - quint64(kRecoveryHeadSize)});
            }
        } else if (sound && header->Length <= kLargestReadPacket) {
            QByteArray packet(qsizetype(header->Length), '\0');
            ReadAt(input, file, at, packet.data(), packet.size());
            sound = QCryptographicHash::hash(QByteArrayView(packet).sliced(32),
                                             QCryptographicHash::Md5) == header->Md5;
            const QByteArray body = packet.sliced(kPacketHeaderSize);
            const QByteArray& set = header->SetId;
            if (sound && header->Type == PacketType::Main) {
                if (std::optional<MainBody> main = ReadMainBody(body)) {
                    packets.Mains.emplace_back(set, *main);
                }
            } else if (sound && header->Type == PacketType::FileDescription) {
                if (std::optional<FileDescriptionBody> description =
                        ReadFileDescriptionBody(body)) {
                    packets.Files[{set, description->FileId}] = description->File;
                }
            } else if (sound && header->Type == PacketType::SliceChecksums) {
                std::optional<SliceChecksumBody> checks = ReadSliceChecksumBody(body);
                // One slice per file is all this program writes or rebuilds.
                if (checks && checks->Slices.size() == 1) {
                    packets.Checks[{set, checks->FileId}] = checks->Slices.front();
                }
            }
        } else {
            sound = false;
        }
        at = sound ? at + qint64(header->Length) : NextMagic(input, file, at + 1, length);
    }
}

}  // namespace

QString IndexFileName(const QString& pieceName) {
    return BaseName(pieceName) + QStringLiteral(".par2");
}

QString VolumeFileName(const QString& pieceName, quint32 exponent) {
    return BaseName(pieceName) +
           QStringLiteral(".vol%1+01.par2").arg(exponent, 2, 10, QLatin1Char('0'));
}

QByteArray IndexBytes(const Description& set) {
    return CriticalPackets(set) + CreatorPacket(set.SetId());
}

std::vector<QByteArray> PieceNames(const QString& pieceName, int pieces) {
    std::vector<QByteArray> names;
    for (int piece = 1; piece <= pieces; ++piece) {
        names.push_back((QString::number(piece) + QLatin1Char('/') + pieceName).toUtf8());
    }
    return names;
}

qint64 IndexSize(const QString& pieceName, int pieces) {
    Description set;
    for (const QByteArray& name : PieceNames(pieceName, pieces)) {
        InputFile file;
        file.Name = name;
        file.Md5 = file.Md5Of16k = file.SliceMd5 = QByteArray(16, '\0');
        set.Files.push_back(file);
    }
    return IndexBytes(set).size();
}

void FinishVolume(platform::File& file, const Description& set, quint32 exponent, Input* given) {
    DirectInput direct;
    Input& input = InputOr(given, direct);
    const QByteArray setId = set.SetId();
    RecoveryPacketHash hash(setId, exponent);
    QByteArray chunk(kScanChunk, '\0');
    for (qint64 done = 0; done < qint64(set.SliceSize);) {
        const qint64 n = std::min<qint64>(kScanChunk, qint64(set.SliceSize) - done);
        if (ReadAt(input, file, kRecoveryHeadSize + done, chunk.data(), n) != n) {
            throw platform::FileError(platform::ErrInputPastEnd);
        }
        hash.Add(chunk.constData(), n);
        done += n;
    }
    const QByteArray head = hash.RecoveryHead(set.SliceSize);
    file.seek(0);
    file.write(head.constData(), head.size());
    const QByteArray rest = IndexBytes(set);
    file.seek(kRecoveryHeadSize + qint64(set.SliceSize));
    file.write(rest.constData(), rest.size());
}

FoundRecovery ReadRecoveryFiles(const QStringList& dosPaths, Input* given) {
    DirectInput direct;
    Input& input = InputOr(given, direct);
    Packets packets;
    for (const QString& path : dosPaths) {
        try {
            ReadPacketsOf(input, path, packets);
        } catch (const platform::FileError&) {
            // An unreadable recovery file is one recovery file fewer.
        }
    }
    FoundRecovery found;
    if (packets.Mains.empty()) {
        return found;
    }
    const auto& [setId, main] = packets.Mains.front();
    Description set;
    set.SliceSize = main.SliceSize;
    for (const QByteArray& id : main.FileIds) {
        const auto file = packets.Files.find({setId, id});
        const auto checks = packets.Checks.find({setId, id});
        if (file == packets.Files.end() || checks == packets.Checks.end()) {
            return found;
        }
        InputFile described = file->second;
        described.SliceMd5 = checks->second.first;
        described.SliceCrc = checks->second.second;
        // A set whose file is larger than its slice was not cut one slice a file.
        if (described.Id() != id || described.Length > set.SliceSize) {
            return found;
        }
        set.Files.push_back(described);
    }
    found.Set = set;
    for (const auto& [sliceSet, slice] : packets.Slices) {
        const quint32 exponent = slice.Exponent;
        const bool known =
            std::any_of(found.Slices.begin(), found.Slices.end(),
                        [exponent](const FoundSlice& s) { return s.Exponent == exponent; });
        if (sliceSet == setId && slice.Length == set.SliceSize && !known) {
            found.Slices.push_back(slice);
        }
    }
    return found;
}

}  // namespace porukano::par2
