#pragma once

// The demo company with a year of entries, recorded once for the whole program, and a copy of it
// for each test, on which the journal window stands as the operator finds it.

#include "annodemo/AnnoDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"
#include "support/GuidaTasti.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pn::test {

class BancoDittaDemo : public ::testing::Test
{
protected:
    // Built once for the whole program, by the first suite that needs it.
    static void SetUpTestSuite()
    {
        if (modello_)
            return;
        StatoProgramma stato;
        modello_ = std::make_unique<DatabaseProva>(MotoreProva::Sqlite);
        RiempiDittaDemo(modello_->nome());
        PostazioneDemo postazione(modello_->nome(), Anno());
        RegistraAnnoDemo(postazione);
    }

    static int Anno() { return QDate::currentDate().year(); }

    void SetUp() override
    {
        ASSERT_TRUE(modello_);
        NuovaPostazione();
    }
    void TearDown() override { postazione.reset(); }

    // A fresh copy of the company and the journal windows of a program just started on it: nothing
    // the windows before did is left.
    void NuovaPostazione()
    {
        postazione.reset();
        const QString copia = cartella_.filePath(QStringLiteral("ditta%1.db").arg(++copie_));
        ASSERT_TRUE(QFile::copy(modello_->nome(), copia));
        postazione = std::make_unique<PostazioneDemo>(copia, Anno());
        postazione->ImpostaDataLavoro(QDate(Anno(), 12, 31));
    }

    // The journal window shown and active, its number box in focus.
    frmPNTest &Giornale()
    {
        frmPNTest &t = postazione->Giornale();
        // On a desktop the window manager activates it a moment later: the keys go to it then.
        t.raise();
        t.activateWindow();
        AttendiFinche([&] { return t.isActiveWindow(); });
        t.txt(10)->setFocus();
        QApplication::processEvents();
        return t;
    }

    // The entry shown by the operator: the year and number typed, then Alt+R.
    frmPNTest &Mostra(int numReg)
    {
        frmPNTest &t = Giornale();
        t.txt(20)->setFocus();
        t.txt(20)->selectAll();
        Digita(QString::number(Anno()));
        t.txt(10)->setFocus();
        t.txt(10)->selectAll();
        Digita(QString::number(numReg));
        Premi(Qt::Key_R, Qt::AltModifier);
        AttendiFinche([&] {
            return t.ogComPag->Modo() == ModoPagina::Visualizza
                && t.txt(10)->text().trimmed().toInt() == numReg;
        });
        return t;
    }

    // The first entry of the year whose causal is `causale`.
    int Registrazione(const QString &causale)
    {
        return postazione
            ->Valore(QStringLiteral("SELECT MIN(NumReg) FROM MovPnTes WHERE Anno = %1 AND Causale = '%2'")
                         .arg(Anno())
                         .arg(causale))
            .toInt();
    }

    StatoProgramma stato;
    QTemporaryDir cartella_;
    std::unique_ptr<PostazioneDemo> postazione;

private:
    static inline std::unique_ptr<DatabaseProva> modello_;
    int copie_ = 0;
};

} // namespace pn::test
