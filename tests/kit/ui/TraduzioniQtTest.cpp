// Qt's own dialogs speak Italian once the program has loaded Qt's translations.

#include "kit/ui/TraduzioniQt.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

TEST(TraduzioniQt, IDialoghiDiQtParlanoItaliano)
{
    const QDir cartella(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!cartella.exists(QStringLiteral("qtbase_it.qm")))
        GTEST_SKIP() << "traduzioni di Qt non installate (pacchetto qt6-translations-l10n)";
    ASSERT_TRUE(CaricaTraduzioniQt(*qApp));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Salva"));
    // The other tests find Qt as they found it.
    for (QTranslator *t : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
} // namespace pn::test
