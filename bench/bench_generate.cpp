// Makes the large test registers the benchmarks run on: Korvanel.mdb with
// 100,000 patients and 1,000,000 results and Pelmar.db with 100,000 rows,
// from the programs' own schemas, in the folder given. A file already there
// is left as it is.
//
//   ./bench_generate --data /tmp/registers [--patients N] [--results N] [--rows N]

#include "benchsupport.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::parseOptions(
        app.arguments().mid(1), {},
        "usage: bench_generate --data DIR [--patients N] [--results N] [--rows N]\n");
    if (o.data.isEmpty()) {
        std::fprintf(stderr, "usage: bench_generate --data DIR [--patients N] [--results N] [--rows N]\n");
        return 2;
    }
    bench::korvanelFolder(o);
    bench::pelmarFolder(o);
    return 0;
}
