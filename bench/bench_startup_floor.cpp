// The floor under quarnel-sql's start-up: a program that loads Qt Core (and through it ICU,
// GLib, PCRE2, zstd, ...) and does next to nothing. bench_cli.sh times it beside the client.

#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString name = QString::fromLocal8Bit(argv[0]);
    std::printf("%d\n", int(name.size()) + argc);
    return 0;
}
