#include "engine/par2/Par2Files.h"

#include "engine/par2/Md5.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <memory>

namespace porukano::par2 {
namespace {

// A packet other than a slice is read whole. The largest this program writes is the main
// packet of a set of 32767 pieces, half a MiB; a packet that claims more is none of ours.
constexpr quint64 kLargestReadPacket = quint64(1) << 20;
constexpr qint64 kScanChunk = qint64(1) << 20;
// Packets are checked as one pass reads the file: every packet begun and not yet ended is hashed
// beside the others. A file of this program's has at most two under way at once (a slice packet
// and, by chance, a magic inside its data); more than this many are a file made to stall a
// reader: of one more, the one that claims to reach farthest is given up. Each byte is hashed at
// most this many times, whatever the file holds.
constexpr std::size_t kMostPacketsUnderWay = 8;
// A set numbers its pieces with 15 bits.
constexpr std::size_t kMostFiles = 32767;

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

// A packet whose MD5 held, as found in its file.
struct SoundPacket {
    qint64 At = 0;
    qint64 End = 0;
    PacketType Type = PacketType::Other;
    QByteArray SetId;      // shared with the packets before it of the same set
    QByteArray Body;       // none for a slice packet
    quint32 Exponent = 0;  // a slice packet's
};

// A packet begun in the pass and not yet ended: its MD5 so far and, but for a slice, its body.
struct PacketUnderWay {
    qint64 At = 0;
    PacketHeader Header;
    Md5 Hash;
    QByteArray Body;
    qint64 HashedTo = 0;
    qint64 End() const { return At + qint64(Header.Length); }
};

// The header at `head` (kPacketHeaderSize bytes at `at` of a file of `length`), when it can begin
// a packet this program reads.
std::optional<PacketHeader> Plausible(const char* head, qint64 at, qint64 length) {
    std::optional<PacketHeader> header = ReadPacketHeader(head);
    if (!header || header->Length > quint64(length - at) || header->Type == PacketType::Other) {
        return std::nullopt;
    }
    if (header->Type == PacketType::RecoverySlice ? header->Length < quint64(kRecoveryHeadSize)
                                                  : header->Length > kLargestReadPacket) {
        return std::nullopt;
    }
    return header;
}

// Every sound packet of the file in one pass from its start to its end. A packet found inside
// another sound packet is part of that one's data (a slice may hold anything) and not kept.
std::vector<SoundPacket> ScanFile(Input& input, const QString& dosPath) {
    platform::File file = platform::File::openRead(dosPath);
    const qint64 length = file.length();
    std::vector<SoundPacket> sound;
    std::vector<std::unique_ptr<PacketUnderWay>> underWay;
    const QByteArrayView magic(kMagic, sizeof kMagic);
    // The bytes in hand: from `windowAt`, the last kPacketHeaderSize - 1 bytes of the chunk
    // before (a header may straddle two chunks) and the chunk just read.
    QByteArray window;
    QByteArray lastSetId;
    qint64 windowAt = 0;
    qint64 nextMagic = 0;  // the first offset not yet looked at for a magic
    for (qint64 readTo = 0; readTo < length;) {
        const qint64 keep = std::min<qint64>(window.size(), kPacketHeaderSize - 1);
        window = window.right(keep);
        windowAt = readTo - keep;
        const qint64 want = std::min<qint64>(kScanChunk, length - readTo);
        window.resize(keep + want);
        const qint64 got = ReadAt(input, file, readTo, window.data() + keep, want);
        if (got != want) {
            break;  // the file got shorter under us: what was checked stands
        }
        readTo += got;
        const qint64 windowEnd = readTo;
        const QByteArrayView bytes(window.constData(), window.size());

        // Each packet under way takes the bytes in hand up to `upTo`; one that ends there is
        // checked and makes room for the next.
        const auto advance = [&](qint64 upTo) {
            for (auto it = underWay.begin(); it != underWay.end();) {
                PacketUnderWay& packet = **it;
                const qint64 to = std::min(packet.End(), upTo);
                if (to > packet.HashedTo) {
                    const QByteArrayView part =
                        bytes.sliced(packet.HashedTo - windowAt, to - packet.HashedTo);
                    packet.Hash.Add(part.data(), part.size());
                    const qint64 bodyAt = packet.At + kPacketHeaderSize;
                    const qint64 bodyEnd =
                        packet.Header.Type == PacketType::RecoverySlice ? bodyAt + 4 : packet.End();
                    const qint64 from = std::max(packet.HashedTo, bodyAt);
                    const qint64 until = std::min(to, bodyEnd);
                    if (until > from) {
                        packet.Body.append(bytes.sliced(from - windowAt, until - from));
                    }
                    packet.HashedTo = to;
                }
                if (packet.HashedTo < packet.End()) {
                    ++it;
                    continue;
                }
                if (packet.Hash.Result() == packet.Header.Md5) {
                    const bool slice = packet.Header.Type == PacketType::RecoverySlice;
                    // A file of many small packets keeps one copy of their set's id, and no
                    // body for a slice: memory follows the packets' bytes, a few times over.
                    if (packet.Header.SetId != lastSetId) {
                        lastSetId = packet.Header.SetId;
                    }
                    sound.push_back(SoundPacket{
                        packet.At, packet.End(), packet.Header.Type, lastSetId,
                        slice ? QByteArray() : std::move(packet.Body),
                        slice ? qFromLittleEndian<quint32>(packet.Body.constData()) : 0});
                }
                it = underWay.erase(it);
            }
        };

        // The packets that begin here, as long as their header is in hand.
        qint64 at = nextMagic;
        while (at + qint64(sizeof kMagic) <= windowEnd) {
            const qsizetype found = bytes.sliced(at - windowAt, windowEnd - at).indexOf(magic);
            if (found < 0) {
                at = windowEnd - qint64(sizeof kMagic) + 1;
                break;
            }
            at += found;
            if (at + kPacketHeaderSize > windowEnd) {
                break;  // looked at again with the next chunk
            }
            advance(at);
            const std::optional<PacketHeader> header =
                Plausible(bytes.data() + (at - windowAt), at, length);
            if (header) {
                auto packet = std::make_unique<PacketUnderWay>();
                packet->At = at;
                packet->Header = *header;
                packet->HashedTo = at + 32;  // the MD5 covers what follows it
                underWay.push_back(std::move(packet));
            }
            if (underWay.size() > kMostPacketsUnderWay) {
                // The one that claims to reach farthest goes: claims to the end of the file
                // must not shut out the packets after them.
                underWay.erase(std::max_element(
                    underWay.begin(), underWay.end(),
                    [](const auto& a, const auto& b) { return a->End() < b->End(); }));
            }
            ++at;
        }
        nextMagic = at;
        advance(windowEnd);
    }
    std::sort(sound.begin(), sound.end(),
              [](const SoundPacket& a, const SoundPacket& b) { return a.At < b.At; });
    std::vector<SoundPacket> outermost;
    for (SoundPacket& packet : sound) {
        if (outermost.empty() || packet.At >= outermost.back().End) {
            outermost.push_back(std::move(packet));
        }
    }
    return outermost;
}

struct FilePackets {
    QString Path;
    std::vector<SoundPacket> Packets;
};

}  // namespace

QString IndexFileName(const QString& pieceName) {
    return BaseName(pieceName) + QStringLiteral(".par2");
}

QString VolumeFileName(const QString& pieceName, quint32 exponent) {
    return BaseName(pieceName) +
           QStringLiteral(".vol%1+01.par2").arg(exponent, 2, 10, QLatin1Char('0'));
}

QByteArray IndexBytes(const Description& set) {
    return CriticalPackets(set) + CreatorPacket(set.SetId(), set.SplitStamp);
}

std::vector<QByteArray> PieceNames(const QString& pieceName, int pieces) {
    std::vector<QByteArray> names;
    for (int piece = 1; piece <= pieces; ++piece) {
        names.push_back((QString::number(piece) + QLatin1Char('/') + pieceName).toUtf8());
    }
    return names;
}

qint64 IndexSize(const std::vector<QByteArray>& names, const QString& splitStamp) {
    Description set;
    set.SplitStamp = splitStamp;
    for (const QByteArray& name : names) {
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
    std::vector<FilePackets> files;
    for (const QString& path : dosPaths) {
        try {
            files.push_back({path, ScanFile(input, path)});
        } catch (const platform::FileError&) {
            // An unreadable recovery file is one recovery file fewer.
        }
    }
    FoundRecovery found;
    std::optional<MainBody> main;
    QByteArray setId;
    for (const FilePackets& file : files) {
        for (const SoundPacket& packet : file.Packets) {
            if (!main && packet.Type == PacketType::Main) {
                main = ReadMainBody(packet.Body);
                setId = packet.SetId;
            }
        }
    }
    if (!main || main->FileIds.empty() || main->FileIds.size() > kMostFiles) {
        return found;
    }
    // Only the files the main packet names are looked at, however many others a file describes.
    std::map<QByteArray, std::optional<InputFile>> described;
    std::map<QByteArray, std::optional<std::pair<QByteArray, quint32>>> checked;
    QString stamp;
    for (const QByteArray& id : main->FileIds) {
        described[id];
        checked[id];
    }
    if (described.size() != main->FileIds.size()) {
        return found;  // a file named twice: no set of pieces is so
    }
    for (const FilePackets& file : files) {
        for (const SoundPacket& packet : file.Packets) {
            if (packet.SetId != setId) {
                continue;
            }
            if (packet.Type == PacketType::FileDescription) {
                std::optional<FileDescriptionBody> body = ReadFileDescriptionBody(packet.Body);
                const auto at = body ? described.find(body->FileId) : described.end();
                if (at != described.end() && !at->second) {
                    at->second = body->File;
                }
            } else if (packet.Type == PacketType::SliceChecksums) {
                std::optional<SliceChecksumBody> body = ReadSliceChecksumBody(packet.Body);
                const auto at = body ? checked.find(body->FileId) : checked.end();
                // One slice per file is all this program writes or rebuilds.
                if (at != checked.end() && !at->second && body->Slices.size() == 1) {
                    at->second = body->Slices.front();
                }
            } else if (packet.Type == PacketType::Creator && stamp.isEmpty()) {
                stamp = StampOfCreator(packet.Body);
            }
        }
    }
    Description set;
    set.SliceSize = main->SliceSize;
    set.SplitStamp = stamp;
    quint64 longest = 0;
    for (const QByteArray& id : main->FileIds) {
        const std::optional<InputFile>& file = described.at(id);
        const std::optional<std::pair<QByteArray, quint32>>& checks = checked.at(id);
        if (!file || !checks) {
            return found;
        }
        InputFile input = *file;
        input.SliceMd5 = checks->first;
        input.SliceCrc = checks->second;
        if (input.Id() != id) {
            return found;
        }
        longest = std::max(longest, input.Length);
        set.Files.push_back(input);
    }
    // Cut one slice a file, a set's slice is its longest file rounded up to a multiple of 4: a
    // larger one would be zeros in every slice, and a slice no file fills is no set of pieces.
    if (set.SliceSize != (longest + 3) / 4 * 4) {
        return found;
    }
    found.Set = set;
    for (const FilePackets& file : files) {
        for (const SoundPacket& packet : file.Packets) {
            if (packet.Type != PacketType::RecoverySlice || packet.SetId != setId ||
                found.Slices.size() + found.Others.size() == kMostSlices) {
                continue;
            }
            const quint32 exponent = packet.Exponent;
            const quint64 sliceLength = quint64(packet.End - packet.At - kRecoveryHeadSize);
            const bool known =
                std::any_of(found.Slices.begin(), found.Slices.end(),
                            [exponent](const FoundSlice& s) { return s.Exponent == exponent; });
            if (sliceLength == set.SliceSize) {
                (known ? found.Others : found.Slices)
                    .push_back(FoundSlice{exponent, file.Path, packet.At + kRecoveryHeadSize,
                                          sliceLength});
            }
        }
    }
    return found;
}

}  // namespace porukano::par2
