#include "platform/LateModule.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace LateModule {

void *entry(const char *fileName, const char *entry, QString *failure)
{
    static QMutex mutex;
    static QHash<QByteArray, void *> loaded;
    const QMutexLocker lock(&mutex);
    void *&library = loaded[QByteArray(fileName)];
    if (!library) {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<const void *>(&LateModule::entry), &self) || !self.dli_fname) {
            *failure =
                QStringLiteral("%1: the program's library folder is unknown").arg(QLatin1String(fileName));
            return nullptr;
        }
        const QString path =
            QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + u'/' + QLatin1String(fileName);
        library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            *failure = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
    }
    void *function = dlsym(library, entry);
    if (!function)
        *failure = QStringLiteral("%1: %2").arg(QLatin1String(fileName), QLatin1String(entry));
    return function;
}

} // namespace LateModule
