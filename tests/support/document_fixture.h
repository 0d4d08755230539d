/*
 * Test fixture that writes a quote directory of the given securities, each made by SimpleSecurity
 * with 40 as its last argument, and opens that directory's MASTER file in a CGraftonDoc. The
 * document uses a settings store kept in its own temporary configuration folder and a recording
 * notifier. Members are built in declaration order, so both folders exist before the store and the
 * document that depend on them.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/graftondoc.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

// A document on a directory of securities (symbol, name) with a settings store of its own.
class DocumentFixture : public ::testing::Test {
protected:
    void Open(const std::vector<std::pair<std::string, std::string>>& securities) {
        QuoteDirectoryWriter writer;
        for (const auto& [symbol, name] : securities) {
            writer.AddSecurity(SimpleSecurity(symbol, name, 40));
        }
        writer.Write(m_quotes.path());
        m_store.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
        ASSERT_TRUE(m_document.OnOpenDocument(QString::fromStdString(m_quotes.File("MASTER"))));
    }
    void OpenTwelve() {
        std::vector<std::pair<std::string, std::string>> securities;
        for (int i = 0; i < 12; ++i) {
            // Symbols run from S100 down to S89 while names run NAME 0 to NAME 11, so symbol order
            // and name order differ.
            securities.push_back({"S" + std::to_string(100 - i), "NAME " + std::to_string(i)});
        }
        Open(securities);
    }
    int StoredSorting() {
        return m_store.GetInt(QLatin1String(SettingsKeys::kGoToDialog),
                              QLatin1String(SettingsKeys::kSorting), -99);
    }
    TempDir m_config;
    TempDir m_quotes;
    SettingsStore m_store{QString::fromStdString(m_config.path())};
    RecordingNotifier m_notifier;
    CGraftonDoc m_document{m_store, m_notifier};
};
