// The tables of container kinds and editable forms, and the manifest's
// words they give: work folders of earlier builds must keep reading.
#include <gtest/gtest.h>

#include <set>

#include "container_kind.h"
#include "editable_form.h"
#include "work_tree.h"

namespace {

TEST(KindTables, EveryWordNamesItsOwnRowOnce) {
    std::set<std::string> words = {"file"};
    for (NodeKind k : {NodeKind::kAfs, NodeKind::kSequence, NodeKind::kPvmh}) {
        const ContainerKind* c = container_kind(k);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, k);
        EXPECT_EQ(container_named(c->word), c);
        EXPECT_TRUE(words.insert(c->word).second) << c->word;
    }
    EXPECT_EQ(container_kind(NodeKind::kFile), nullptr);
    EXPECT_EQ(container_named("file"), nullptr);
    EXPECT_EQ(container_kinds().size(), 3u);
    std::set<std::string> forms;
    for (FormKind k : {FormKind::kScript, FormKind::kTexture, FormKind::kFont}) {
        const EditableForm* f = form_of(k);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, k);
        EXPECT_EQ(form_named(f->word), f);
        EXPECT_TRUE(forms.insert(f->word).second) << f->word;
        EXPECT_EQ(form_suffix(k), f->suffix);
    }
    EXPECT_EQ(form_of(FormKind::kNone), nullptr);
    EXPECT_EQ(form_named("nessuna"), nullptr);
}

// A manifest in the words every earlier build wrote: each kind and form is
// read as the same, and written again in the same words.
TEST(KindTables, EarlierManifestWordsStillRead) {
    const std::string hash = "0123456789abcdef0123456789abcdef";
    auto leaf = [&](const std::string& path, const std::string& form) {
        std::string j = "{\"nome\":\"" + path.substr(path.rfind('/') + 1) + "\",\"percorso\":\"" + path +
                        "\",\"genere\":\"file\",\"tipo\":\"\",\"offset\":0,\"dimensione\":4,\"hash\":\"" + hash + "\"";
        if (!form.empty())
            j += ",\"forma\":{\"genere\":\"" + form + "\",\"compresso\":false,\"tavolozza\":false,\"hash\":\"" + hash + "\"}";
        return j + "}";
    };
    auto container = [&](const std::string& path, const std::string& kind, const std::string& member) {
        return "{\"nome\":\"" + path + "\",\"percorso\":\"" + path + "\",\"genere\":\"" + kind +
               "\",\"tipo\":\"\",\"dimensione\":4,\"hash\":\"" + hash +
               "\",\"disposizione\":{\"voci\":1,\"intestazione\":0,\"allineamento\":1,\"tabella_nomi\":null},"
               "\"membri\":[" + member + "]}";
    };
    const std::string json = "{\"officina\":1,\"origine\":\"/o\",\"origine_file\":false,\"file\":[" +
                             container("a.afs", "afs", leaf("a.afs/t.bin", "testo")) + "," +
                             container("b.pvm", "pvmh", leaf("b.pvm/x.pvr", "texture")) + "," +
                             container("c.bin", "sequenza", leaf("c.bin/1.bin", "")) + "," + leaf("font.bin", "font") +
                             "]}";
    WorkTree t;
    ASSERT_EQ(manifest_read(json, &t), "");
    ASSERT_EQ(t.files.size(), 4u);
    EXPECT_EQ(t.files[0].kind, NodeKind::kAfs);
    EXPECT_EQ(t.files[0].members[0].form, FormKind::kScript);
    EXPECT_EQ(t.files[1].kind, NodeKind::kPvmh);
    EXPECT_EQ(t.files[1].members[0].form, FormKind::kTexture);
    EXPECT_EQ(t.files[2].kind, NodeKind::kSequence);
    EXPECT_EQ(t.files[2].members[0].form, FormKind::kNone);
    EXPECT_EQ(t.files[3].kind, NodeKind::kFile);
    EXPECT_EQ(t.files[3].form, FormKind::kFont);
    std::string again;
    manifest_write(t, &again);
    WorkTree back;
    ASSERT_EQ(manifest_read(again, &back), "");
    for (const char* word : {"\"afs\"", "\"pvmh\"", "\"sequenza\"", "\"file\"", "\"testo\"", "\"texture\"", "\"font\""})
        EXPECT_NE(again.find(word), std::string::npos) << word;
    EXPECT_EQ(back.files[1].members[0].form, FormKind::kTexture);
}

TEST(KindTables, UnknownWordsAreRefusedNotGuessed) {
    const std::string hash = "0123456789abcdef0123456789abcdef";
    for (const std::string& field : {std::string("\"genere\":\"zip\""),
                                     std::string("\"genere\":\"file\",\"forma\":{\"genere\":\"suono\",\"compresso\":false,"
                                                 "\"hash\":\"" + hash + "\"}")}) {
        std::string json = "{\"officina\":1,\"origine\":\"/o\",\"origine_file\":false,\"file\":[{\"nome\":\"a\","
                           "\"percorso\":\"a\"," + field + ",\"tipo\":\"\",\"dimensione\":4,\"hash\":\"" + hash + "\"}]}";
        WorkTree t;
        EXPECT_NE(manifest_read(json, &t).find("sconosciut"), std::string::npos) << field;
    }
}

}  // namespace
