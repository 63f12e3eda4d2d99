#pragma once

// The journal of the demo company at the keyboard, with its two lines editors: an entry begun at
// the header and handed to its editor, its lines typed, the editor closed and the entry posted,
// and what the books then hold. On either engine (the server half skipped without a server).

#include "header/PostazioneTasti.h"
#include "support/Attesa.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace pn::test {

inline constexpr const char *Costo = "0403001";
inline constexpr const char *Banca = "0102001";
inline constexpr const char *Ricavo = "0501001";

// The engine of a test's parameter: the parameter itself, or the first of a (engine, case) pair.
inline MotoreProva MotoreDi(MotoreProva m)
{
    return m;
}
template<typename Caso> MotoreProva MotoreDi(const std::tuple<MotoreProva, Caso> &parametro)
{
    return std::get<0>(parametro);
}

template<typename Parametro> class EditoriTastieraDi : public ::testing::TestWithParam<Parametro>
{
protected:
    void SetUp() override
    {
        if (motore() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(motore());
    }
    MotoreProva motore() const { return MotoreDi(this->GetParam()); }

    QVariant valore(const QString &sql) { return p->postazione->Valore(sql); }
    QString dove() const { return QStringLiteral("Anno = %1 AND NumReg = %2").arg(p->anno).arg(numero); }
    QString testi() const { return p->postazione->risposte.Testi().join(u'|'); }

    // A bank charge begun at the header: "0" for a new entry, date, causal, description, F10.
    frmPNDettDiv &diversi()
    {
        frmPNTest &t = *p->f;
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("0"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("15/03/%1").arg(p->anno));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("SPB"));
        p->Tasto(Qt::Key_Return);
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("Estratto conto"));
        p->Tasto(Qt::Key_F10);
        EXPECT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible()) << qPrintable(testi());
        frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
        numero = ed.osNumReg;
        editore = &ed;
        return ed;
    }

    // A sale invoice begun at the header: protocol by F2, document, customer, F10.
    frmPNDettFat &fattura()
    {
        frmPNTest &t = *p->f;
        p->TestataFatturaVendita();
        auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
        EXPECT_TRUE(ed && ed->isVisible()) << qPrintable(testi());
        numero = t.txt(10)->text().toInt();
        editore = ed;
        return *ed;
    }

    // One line typed: the account, Enter, then the amount and F10, or (no amount) Enter on the
    // balance proposed, Enter on its side and F10. The grid holds one more row.
    void rigaDiversi(frmPNDettDiv &ed, const char *conto, const char *importo)
    {
        const int prima = ed.LinPag().Modello().rowCount();
        p->Scrivi(QString::fromLatin1(conto));
        p->Tasto(Qt::Key_Return);
        if (importo) {
            p->Scrivi(QString::fromLatin1(importo));
        } else {
            p->Tasto(Qt::Key_Return);
            p->Tasto(Qt::Key_Return);
        }
        p->Tasto(Qt::Key_F10);
        ASSERT_EQ(ed.LinPag().Modello().rowCount(), prima + 1)
            << "riga " << prima + 1 << ": " << qPrintable(testi());
        ASSERT_EQ(p->Fuoco(), ed.txt(20)) << "riga " << prima + 1;
    }
    // Lines of the bank charge typed up to `fine`, the last one taking the balance proposed:
    // each amount goes against the balance, so one of 2 keeps it from being 0 before the last.
    void righeDiversi(frmPNDettDiv &ed, int fine, int totale)
    {
        for (int n = ed.LinPag().Modello().rowCount() + 1; n <= fine; ++n) {
            const char *importo = n == totale ? nullptr : (n == totale - 1 && totale % 2 == 1 ? "2" : "1");
            rigaDiversi(ed, n == totale ? Banca : Costo, importo);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // One invoice line typed: the account (a sale's revenue unless given), the VAT code 22 and the
    // taxable amount, F10.
    void rigaFattura(frmPNDettFat &ed, const char *conto = Ricavo)
    {
        const int prima = ed.LinPag().Modello().rowCount();
        p->Scrivi(QString::fromLatin1(conto));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("22"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("10"));
        p->Tasto(Qt::Key_F10);
        ASSERT_EQ(ed.LinPag().Modello().rowCount(), prima + 1)
            << "riga " << prima + 1 << ": " << qPrintable(testi());
        ASSERT_EQ(p->Fuoco(), ed.txt(20)) << "riga " << prima + 1;
    }
    void righeFattura(frmPNDettFat &ed, int fine)
    {
        while (ed.LinPag().Modello().rowCount() < fine) {
            rigaFattura(ed);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // The journal's lines of the entry: how many, how many numbers, the first and the last.
    void neiLibri(int righe)
    {
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove()).toInt(), righe)
            << qPrintable(testi());
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COUNT(DISTINCT RigReg) FROM MovPnDett WHERE ") + dove()).toInt(),
            righe);
        EXPECT_EQ(valore(QStringLiteral("SELECT MIN(RigReg) FROM MovPnDett WHERE ") + dove()).toInt(), 1);
        EXPECT_EQ(valore(QStringLiteral("SELECT MAX(RigReg) FROM MovPnDett WHERE ") + dove()).toInt(), righe);
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE ") + dove()).toInt(), 0);
        EXPECT_NEAR(valore(QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN Importo ELSE -Importo "
                                          "END) FROM MovPnDett WHERE ")
                        + dove())
                        .toDouble(),
            0.0, 0.005);
    }
    int righeRicavo()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE GruppoPartita = '05' AND "
                                     "MastroPartita = '01' AND ContoPartita = '001' AND ")
            + dove())
            .toInt();
    }
    // F10 on the empty new line closes the editor and posts the entry.
    void chiudiDiversi(frmPNDettDiv &ed)
    {
        ed.txt(20)->setFocus();
        p->Attendi();
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        p->Tasto(Qt::Key_F10);
        ASSERT_FALSE(ed.isVisible()) << qPrintable(testi());
        AttendiAzioniDifferite(*p->f);
        EXPECT_EQ(p->f->findChild<QStatusBar *>()->currentMessage(),
            QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p->anno).arg(numero));
    }
    // The same for the invoice, then Alt+H on the due dates proposed.
    void chiudiFattura(frmPNDettFat &ed)
    {
        ed.txt(20)->setFocus();
        p->Attendi();
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        p->Tasto(Qt::Key_F10);
        frmPNTest &t = *p->f;
        ASSERT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible())
            << qPrintable(testi());
        p->Tasto(Qt::Key_H, Qt::AltModifier);
        AttendiAzioniDifferite(t);
        EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
            QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p->anno).arg(numero));
    }

    std::unique_ptr<PostazioneTasti> p;
    QWidget *editore = nullptr;
    int numero = 0;
};

using EditoriTastiera = EditoriTastieraDi<MotoreProva>;

} // namespace pn::test
