#include "test_env.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testenv {

QString dataDir() { return QStringLiteral(IB_TEST_DATA_DIR); }

QString makeTempDir()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

} // namespace testenv
