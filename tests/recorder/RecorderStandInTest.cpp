#include "recorder/RecorderBusNames.h"
#include "tests/recorder/RecorderBusFixture.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace kora {
namespace {

// The stand-in's own contract, as other programs (and the README's gdbus example) use it.
class RecorderStandInTest : public test::RecorderBusFixture {
protected:
    QDBusMessage Call(const char* method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(RecorderBusNames::kService, RecorderBusNames::kPath,
                                           RecorderBusNames::kInterface, method);
        call.setArguments(arguments);
        return m_connection->call(call, QDBus::Block, 5000);
    }
};

TEST_F(RecorderStandInTest, NamesAndArgumentChecks) {
    StartBus();
    StartRecorder();
    const struct {
        const char* name;
        int dispid;
    } names[] = {{"Tune", 19}, {"prepare", 14}, {"RECORD", 9}};
    for (const auto& n : names) {
        const QDBusMessage reply = Call("GetIDsOfNames", {QString(n.name)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << n.name;
        EXPECT_EQ(reply.arguments().value(0).toInt(), n.dispid) << n.name;
    }
    EXPECT_EQ(Call("GetIDsOfNames", {QString("Rewind")}).errorName().toStdString(),
              "Koravia.Automation.Error.UnknownName");

    const auto args = [](const QVariantList& values) { return QVariant::fromValue(values); };
    const struct {
        int dispid;
        QVariantList values;
        const char* error; // null: an answer
    } invokes[] = {
        {19, {1101, 28106}, nullptr},
        {19, {1101}, "Koravia.Automation.Error.BadParamCount"},
        {19, {QString("1101"), 28106}, "Koravia.Automation.Error.TypeMismatch"},
        {9, {QVariant::fromValue<qlonglong>(-1)}, "Koravia.Automation.Error.TypeMismatch"},
        {77, {}, "Koravia.Automation.Error.MemberNotFound"},
    };
    for (const auto& invoke : invokes) {
        const QDBusMessage reply = Call("Invoke", {invoke.dispid, args(invoke.values)});
        if (invoke.error == nullptr) {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << invoke.dispid;
        } else {
            EXPECT_EQ(reply.errorName().toStdString(), invoke.error) << invoke.dispid;
        }
    }
    // Every call is in the log, each with its argument types.
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], "GetIDsOfNames Tune");
    EXPECT_EQ(calls[4], "Invoke 19 i:1101 i:28106");
    EXPECT_EQ(calls[6], "Invoke 19 s:\"1101\" i:28106");
    EXPECT_EQ(calls[7], "Invoke 9 x:-1");
}

TEST_F(RecorderStandInTest, ExitsAfterTheGivenNumberOfCalls) {
    StartBus();
    StartRecorder({"--exit-after", "2"});
    EXPECT_EQ(Call("GetIDsOfNames", {QString("Tune")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Call("GetIDsOfNames", {QString("Tune")}).type(), QDBusMessage::ReplyMessage);
    WaitUntilNoRecorder();
}

} // namespace
} // namespace kora
