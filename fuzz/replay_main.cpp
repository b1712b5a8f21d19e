// Runs the fuzz entry point over the files named on the command line, as
// libFuzzer does for a corpus, for builds without libFuzzer.  Exits 0 when
// every input went through; a fault aborts as it would under the fuzzer.
#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    const char *slash = std::strrchr(argv[0], '/');
    const char *name = slash ? slash + 1 : argv[0];
    LLVMFuzzerInitialize(&argc, &argv);
    int read = 0;
    for (int i = 1; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read %s\n", name, argv[i]);
            return 2;
        }
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        ++read;
    }
    if (read == 0) {
        std::fprintf(stderr, "%s: no input files\n", name);
        return 2;
    }
    std::printf("%d inputs replayed\n", read);
    return 0;
}
