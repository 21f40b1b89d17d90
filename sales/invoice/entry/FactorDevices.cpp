// The invoice's serial devices: the scale's port read into the weight display and the loaded
// weight, the customer display sent the payable, both open only while the invoice is active.
#include "core/db/Globals.h"
#include "core/db/SettingCodes.h"
#include "core/values/Clock.h"
#include "core/values/Wait.h"
#include "sales/invoice/entry/SerialScale.h"
#include "sales/invoice/factor.h"

#include <QSerialPort>

namespace {
// The scale types read over a serial port.
bool serialType(int t) { return t == 0 || t == 1 || t == 2 || t == 4 || t == 7; }
}

void Tfactor::FormActivate()
{
    const QString folder = devicesFolder.isEmpty() ? BaseDir + QStringLiteral("data1") : devicesFolder;
    // The selected code is one higher than the type: "3" gives type 2, while empty text gives -1
    // and opens no scale. ComPortRxChar takes its type from kSetting380ScaleKind, without this
    // subtraction.
    const int type = SelectedScaleCode.trimmed().toInt() - 1;
    const bool scale = settingOn(kSetting371Scale) && SelectedScaleCode.trimmed().toInt() > 0 && serialType(type);
    if (scale) {
        const QString ini = SerialScale::settingsFile(folder, QStringLiteral("ComPort.ini"));
        if (!ini.isEmpty()) {
            // The port object and its connections are made once and reused by later activations;
            // connecting again would run the handlers twice for one signal.
            if (!comPort_) {
                comPort_ = std::make_unique<QSerialPort>();
                connect(comPort_.get(), &QSerialPort::readyRead, this, &Tfactor::ComPortRxChar);
                // A wait that runs out reports TimeoutError, which is no port failure and must not
                // clear the receive buffer.
                connect(comPort_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
                    if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                        ComPortError();
                });
            }
            QString error;
            if (!comPort_->isOpen() && !SerialScale::open(*comPort_, SerialScale::load(ini, QStringLiteral("ComPort")), ini, &error)) {
                // A scale that fails to open ends the activation, so the customer display, the
                // timer and the changed signal below are not reached.
                tell(QStringLiteral("عدم اتصال به ترازو"), 1);
                return;
            }
        }
    }
    setShown(QStringLiteral("BetonCar_pnl"), scale);
    if (CustomerDisplayOn) {
        const QString ini = SerialScale::settingsFile(folder, QStringLiteral("CustomerLcd.ini"));
        if (!ini.isEmpty()) {
            if (!comPortOut_)
                comPortOut_ = std::make_unique<QSerialPort>();
            QString error;
            // A failure here is only reported and the activation goes on, unlike with the scale.
            if (!comPortOut_->isOpen()
                && !SerialScale::open(*comPortOut_, SerialScale::load(ini, QStringLiteral("ComPort_out")), ini, &error))
                tell(error, 1);
        }
    }
    // FormDeactivate leaves this timer running; its handler returns at once while the scale's port
    // is closed.
    if (!timer1_) {
        timer1_ = std::make_unique<ClockTimer>();
        timer1_->setInterval(1000);
        connect(timer1_.get(), &ClockTimer::timeout, this, &Tfactor::Timer1Timer);
        timer1_->start();
    }
    is_first1 = false;
    emit changed();
}

void Tfactor::FormDeactivate()
{
    // Only the port is closed. The object stays, so the next FormActivate can open it again with
    // its connections intact.
    if (comPort_ && comPort_->isOpen()) {
        comPort_->close();
        ComPortAfterClose();
    }
    if (comPortOut_ && comPortOut_->isOpen())
        comPortOut_->close();
}

void Tfactor::ComPortError()
{
    // The flag stays set until the port is next closed, and reaches the type 1 reader through its
    // state. Bytes received before the error are dropped.
    portError_ = true;
    rxBuffer_.clear();
}

void Tfactor::ComPortAfterClose() { portError_ = false; }

void Tfactor::ComPortRxChar()
{
    if (!comPort_ || !comPort_->isOpen())
        return;
    const QString type = setting(kSetting380ScaleKind).trimmed();
    const auto weigh = [this](const QString &w) {
        LMDLEDLabel1 = w;
        vaznmashinbabar = w;
    };
    if (type == QLatin1String("0")) {
        weigh(SerialScale::type0(comPort_->readAll()));
    } else if (type == QLatin1String("1")) {
        // The reader works on rxBuffer_ and its buffer is stored back even when no weight came
        // out, so bytes left in it carry over to the next signal.
        SerialScale::Type1 state{rxBuffer_, portError_};
        if (const std::optional<QString> w = state.read(comPort_->readAll()))
            weigh(*w);
        rxBuffer_ = state.buffer;
    } else if (type == QLatin1String("2") || type == QLatin1String("7")) {
        QByteArray frame = comPort_->readAll();
        if (type == QLatin1String("7")) {
            // This scale sends its frame in parts: a pause lets the rest come.
            Wait::forData(*comPort_, [] { return false; }, 400);
            frame += comPort_->readAll();
        }
        // A frame with the same digits as the last accepted one leaves both weight fields
        // untouched.
        if (const std::optional<SerialScale::Hex> w = SerialScale::type2(frame); w && w->digits != lastWeight_) {
            LMDLEDLabel1 = w->shown;
            vaznmashinbabar = w->loaded;
            lastWeight_ = w->digits;
        }
    } else if (type == QLatin1String("4")) {
        weigh(SerialScale::type4(comPort_->readAll()));
    } else {
        return;
    }
    emit changed();
}

void Tfactor::sendCustomerDisplay()
{
    if (!CustomerDisplayOn || !comPortOut_ || !comPortOut_->isOpen())
        return;
    for (const QByteArray &part : SerialScale::displayWrites(gabelpardakht))
        comPortOut_->write(part);
    // Writes on a serial port are only queued, so this waits for the queue to drain, and gives up
    // if the port closes meanwhile.
    Wait::until([this] { return comPortOut_->bytesToWrite() == 0; }, [this](int ms) { return comPortOut_->waitForBytesWritten(ms); },
                2000, [this] { return !comPortOut_->isOpen(); });
}

void Tfactor::gabelpardakhtChange()
{
    // test_save is cleared even when no display is open, since sendCustomerDisplay then merely
    // returns.
    sendCustomerDisplay();
    test_save = false;
}

void Tfactor::Timer1Timer()
{
    // Reopening clears a port the scale left in a bad state.
    if (!comPort_ || !comPort_->isOpen())
        return;
    // Name and speed are read before the close so the port comes back with the same ones. If
    // reopening fails, later ticks do nothing until FormActivate opens it again.
    const QString name = comPort_->portName();
    const qint32 baud = comPort_->baudRate();
    comPort_->close();
    ComPortAfterClose();
    comPort_->setPortName(name);
    if (comPort_->open(QIODevice::ReadWrite))
        comPort_->setBaudRate(baud);
}
