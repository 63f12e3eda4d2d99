/*
 * Brings up a company's journal windows on an in-process host and takes them down again. The
 * constructor opens the database first, since the context and the lookup library both need the key
 * it returns, then publishes the host and the library through global pointers. Windows are built
 * on first request, and the destructor drops them before it withdraws that shared state.
 */
#include "annodemo/PostazioneDemo.h"

#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"
#include "suite/DittaDemo.h"

#include <QApplication>
#include <QSqlQuery>

namespace pn {

PostazioneDemo::PostazioneDemo(const QString &nomeDatabase, int annoCorrente)
    : anno(annoCorrente)
{
    chiave = conn.ApriDb(nomeDatabase);
    Contesto &c = gContesto();
    // Wipes whatever an earlier run left in the global context, so every field must be set after
    // this line.
    c = ContestoProgramma();
    c.conn = &conn;
    c.gsConnessione = chiave;
    c.gsDescAzie = QStringLiteral("Rossi Forniture S.r.l.");
    ggMenuClient = &host;
    host.ImpostaUtente(QStringLiteral("demo"));
    host.ImpostaTerminale(QStringLiteral("POSTAZIONE1"));
    host.ImpostaParametro(QStringLiteral("NomeDBAzie"), nomeDatabase);
    for (const auto &[nome, valore] : ParametriDittaDemo(anno))
        host.ImpostaParametro(nome, valore);
    // The demo operator has the invoice editor register the withholding of a professional's
    // invoice by itself.
    host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("RitAccFornAutom"), QStringLiteral("2"));
    ImpostaDataLavoro(QDate(anno, 1, 1));
    QWidget *principale = nullptr;
    MenuClient *client = &host;
    Contesto *contesto = &c;
    aiuti.Inizializza(principale, client, contesto, conn, chiave, &conn.DatabaseDao(chiave), c.glColoreSfondo,
        c.glColoreErrore, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
    ggAziAiuti = &aiuti;
}

PostazioneDemo::~PostazioneDemo()
{
    // Members are destroyed only after this body ends: without these resets the windows would
    // outlive the connection and the global pointers.
    giornale_.reset();
    extracontabile_.reset();
    // Another instance may have put its own pointer here since, so only this object's is
    // withdrawn.
    if (ggAziAiuti == &aiuti)
        ggAziAiuti = nullptr;
    if (ggMenuClient == &host)
        ggMenuClient = nullptr;
    gContesto().conn = nullptr;
    conn.ChiudiTutto();
}

frmPNTest &PostazioneDemo::Giornale(const QString &archivio)
{
    // A reference to the member, so the window made below is kept for later calls.
    std::unique_ptr<frmPNTest> &f = archivio == u"N" ? giornale_ : extracontabile_;
    if (!f) {
        f = std::make_unique<frmPNTest>();
        f->ImpostaArchivio(*ArchivioDi(archivio));
        f->Carica();
        if (f->oiLoadOk != 1)
            throw ErroreVb(5, QStringLiteral("La finestra della prima nota non si è aperta"));
        f->show();
        QApplication::processEvents();
    }
    return *f;
}

void PostazioneDemo::ImpostaDataLavoro(const QDate &data)
{
    gContesto().gtDataLavoro = data;
    host.ImpostaDataLavoro(data);
}

QVariant PostazioneDemo::Valore(const QString &sql)
{
    QSqlQuery q = conn.Interroga(chiave, sql);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace pn
