#pragma once

#include "platform/db/DbConn.h"
#include "support/DigitaEditore.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace pn::test {

// What another station does to a stored line while a lines editor shows it changed, and what the
// line's save then tells: the account gone from the chart first, then the line changed, then the
// line gone; a line left alone is saved. The line holds 10 when shown, the operator types 20 and
// the other station writes 11.
struct CasoRigaAltrove
{
    const char *nome;
    QStringList altri; // what another station does meanwhile
    QString rifiuto; // empty: saved
    bool resta; // the line is still in the table afterwards
    double importo; // the line's stored amount afterwards
};

// The cases for the working line `rigReg` on the account `conto` ("01-02-001").
inline std::vector<CasoRigaAltrove> CasiRigaAltrove(const QString &conto, int rigReg)
{
    const QStringList parti = conto.split(u'-');
    const QString togliConto
        = QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '%1' AND Mastro = '%2' AND Conto = '%3'")
              .arg(parti.value(0), parti.value(1), parti.value(2));
    const QString cambiaRiga
        = QStringLiteral("UPDATE MovPnDettApp SET ImportoMon = 11, Importo = 11 WHERE RigReg = %1")
              .arg(rigReg);
    const QString togliRiga = QStringLiteral("DELETE FROM MovPnDettApp WHERE RigReg = %1").arg(rigReg);
    const QString contoTolto = QStringLiteral("Codice inesistente nel campo Conto: ") + conto;
    return {
        { "salvata", {}, {}, true, 20 },
        { "contoTolto", { togliConto }, contoTolto, true, 10 },
        { "contoToltoERigaCambiata", { togliConto, cambiaRiga }, contoTolto, true, 11 },
        { "contoToltoERigaTolta", { togliConto, togliRiga }, contoTolto, false, 0 },
        { "rigaCambiata", { cambiaRiga },
            QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."), true,
            11 },
        { "rigaTolta", { togliRiga }, QStringLiteral("La riga non è più in archivio."), false, 0 },
    };
}

// A lines editor whose shown line is changed, then saved with Alt+S after another station's work.
template<class Prova> class RigaAltroveEditore : public DigitaEditore<Prova>
{
protected:
    // The line `rigReg` stands shown with 20 typed in the amount field `campoImporto`; `stato` reads
    // the status bar. A refusal is told once the unit of work is undone, the account's in the status
    // bar with the focus on the account, and the operator's change stays there to redo.
    void salvaDopoAltri(
        const CasoRigaAltrove &c, int rigReg, int campoImporto, const std::function<QString()> &stato)
    {
        const QString mostrato = this->f->txt(campoImporto)->text();
        for (const QString &sql : c.altri)
            this->esegui(sql);
        bool apertaAlMessaggio = false;
        if (!c.rifiuto.isEmpty())
            this->messaggi.Rispondi(1, [&] { apertaAlMessaggio = DbConn::TransazioneAperta(); });
        this->salva();
        const QString riga = QStringLiteral(" FROM MovPnDettApp WHERE RigReg = %1").arg(rigReg);
        EXPECT_EQ(this->valore(QStringLiteral("SELECT COUNT(*)") + riga).toInt(), c.resta ? 1 : 0);
        if (c.resta) {
            EXPECT_EQ(this->valore(QStringLiteral("SELECT ImportoMon") + riga).toDouble(), c.importo);
        }
        if (c.rifiuto.isEmpty()) {
            EXPECT_EQ(this->f->LinPag().StatoLinPag(), 1);
            EXPECT_TRUE(this->f->LinPag().TestoInSospeso().isEmpty());
            return;
        }
        EXPECT_TRUE(this->messaggi.Testi().join(u'|').contains(c.rifiuto))
            << this->messaggi.Testi().join(u'|').toStdString();
        EXPECT_FALSE(apertaAlMessaggio) << "no message while the unit of work is open";
        EXPECT_FALSE(DbConn::TransazioneAperta());
        EXPECT_EQ(this->f->txt(campoImporto)->text(), mostrato)
            << "the operator's change is still there to redo";
        if (c.rifiuto.startsWith(QStringLiteral("Codice"))) {
            EXPECT_EQ(stato(), c.rifiuto);
            EXPECT_EQ(QApplication::focusWidget(), this->f->txt(20)) << "the focus goes to the account";
        }
    }
};

} // namespace pn::test
