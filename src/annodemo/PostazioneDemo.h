#pragma once

#include "annodemo/RisposteOperatore.h"
#include "platform/db/DbConn.h"
#include "platform/host/MenuHostLocale.h"
#include "kit/lookup/LibreriaAiuti.h"

#include <QDate>
#include <QString>
#include <memory>

namespace pn {

class frmPNTest;

// The journal windows of a company on an in-process host, as the menu host would start them on
// one terminal: the company connection, the host's parameters, the program's context, the lookup
// library and the operator's answers. The working date follows what the operator records.
class PostazioneDemo
{
public:
    // `nomeDatabase` as the connection takes it (a file or a server); `anno` the fiscal year the
    // host names as the current one.
    PostazioneDemo(const QString &nomeDatabase, int anno);
    ~PostazioneDemo();
    PostazioneDemo(const PostazioneDemo &) = delete;
    PostazioneDemo &operator=(const PostazioneDemo &) = delete;

    // The loaded and shown window of an archive ("N" journal, "F" off-books).
    frmPNTest &Giornale(const QString &archivio = QStringLiteral("N"));
    // The day the operator works on: the windows propose it and check dates against it.
    void ImpostaDataLavoro(const QDate &data);

    // One query's first value, for the run's own checks.
    QVariant Valore(const QString &sql);

    const int anno;
    DbConn conn;
    QString chiave;
    MenuHostLocale host;
    LibreriaAiuti aiuti;
    RisposteOperatore risposte;

private:
    std::unique_ptr<frmPNTest> giornale_;
    std::unique_ptr<frmPNTest> extracontabile_;
};

} // namespace pn
