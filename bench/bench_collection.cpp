// Benchmark program, not a test: saves and loads a full music collection (2001 playlists of
// 10 files each) several times and prints the median times. The collection stays in the
// file afterwards, so that the start-up benchmark can load it.
//
//   bench_collection FILE [rounds]

#include "bench/BenchClock.h"
#include "playlists/Mp3FilesList.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// The file then holds kCapacity playlists of this many paths each.
constexpr int kFilesPerPlaylist = 10;

// Cyrillic names and long paths make the saved file carry non-ASCII text of a realistic size.
std::unique_ptr<TMp3FilesList> FullCollection()
{
    auto list = std::make_unique<TMp3FilesList>();
    for (qint32 i = 0; i < TMp3FilesList::kCapacity; ++i) {
        // at(i) right after AddList relies on the new playlist landing at index i.
        list->AddList(QStringLiteral("Плейлист номер %1").arg(i));
        for (int f = 0; f < kFilesPerPlaylist; ++f)
            list->at(i).mp3files
                << QStringLiteral("/home/user/Музыка/Исполнитель %1/Альбом/%2 - Композиция.mp3")
                       .arg(i)
                       .arg(f, 2, 10, QLatin1Char('0'));
        // Volumes cycle through nine steps from 0 to 0.96; for example, i = 10 gives 0.12.
        list->at(i).Vol = 0.12 * (i % 9);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_collection FILE [rounds]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // A rounds argument that is zero, negative or not a number becomes 1, since toInt yields 0 on
    // failure; with no argument, 20 rounds run.
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 20;

    const auto saved = FullCollection();
    const auto loaded = std::make_unique<TMp3FilesList>();
    std::vector<double> saveMs;
    std::vector<double> loadMs;
    // Each round saves and then loads, so every load reads the file written just before it.
    for (int round = 0; round < rounds; ++round) {
        double start = bench::MonotonicSeconds();
        saved->SaveToFile(path);
        saveMs.push_back((bench::MonotonicSeconds() - start) * 1000.0);
        start = bench::MonotonicSeconds();
        loaded->LoadFromFile(path);
        loadMs.push_back((bench::MonotonicSeconds() - start) * 1000.0);
    }
    // Any other count means the round trip lost or gained playlists; no figures are printed then,
    // and the exit code is 1.
    if (loaded->flistscount != TMp3FilesList::kCapacity) {
        std::fprintf(stderr, "bench_collection: loaded %d playlists\n", int(loaded->flistscount));
        return 1;
    }

    bench::PrintFigure("collection_playlists", loaded->flistscount);
    bench::PrintFigure("collection_kib", double(QFileInfo(path).size()) / 1024.0);
    bench::PrintFigure("collection_save_ms", bench::Median(saveMs));
    bench::PrintFigure("collection_load_ms", bench::Median(loadMs));
    return 0;
}
