#include "gui/local_session.h"

#include "common/text_file.h"
#include "serial/port_map.h"
#include "serial/sim_transport.h"
#include "serial/transport_factory.h"

namespace bw {

RuntimeSession::RuntimeSession(ProgramPaths paths, FrontEnd frontEnd) {
    serial_ = std::make_unique<TSerial>(&frontEnd.prompter);
    serial_->SetTransportFactory([this](int port) { return MakeTransport(port); });
    port_ = std::make_unique<SerialLinkPort>(*serial_);
    model_ = std::make_unique<ProjModel>(std::move(paths), frontEnd.prompter, frontEnd.fileDialogs,
                                         frontEnd.linkDialogs, *port_, scheduler_, frontEnd.view);
    port_->setDataHandler([this](const std::uint8_t* data, std::size_t size) {
        model_->Link().Serial1RxData(data, size);
    });
}

RuntimeSession::~RuntimeSession() {
    Close();
}

std::unique_ptr<SerialTransport> RuntimeSession::MakeTransport(int port) {
    const PortAddress address =
        ResolvePort(port, LoadPortsConf(model_->Paths().ReadDir), ListSerialDevices());
    if (address.kind != PortAddress::Kind::Sim) {
        standIn_ = nullptr;
        portName_ = FormatPortAddress(address);
        return CreateTransport(address);
    }
    const ChipRecord* chip = model_->Chips().IsChipSelected() ? &model_->Chips().Chip() : nullptr;
    sim::BoardOptions options =
        chip ? sim::BoardOptions::ForRecord(*chip, model_->Link().ProgrammerModel())
             : sim::BoardOptions{};
    options.boardType = model_->Link().ProgrammerModel();
    options.positiveReset = model_->Link().Screen().Positive1Checked;
    options.autoChipPolls = 5;
    auto transport = std::make_unique<SimTransport>(options);
    standIn_ = &transport->board();
    standInChip_ = chip ? chip->Name : std::string();
    portName_ = "sim";
    const std::string file = StandInFile();
    if (!file.empty() && FileExists(file)) standIn_->loadHex(file);
    return transport;
}

std::string RuntimeSession::StandInFile() const {
    if (!model_->Chips().IsChipSelected()) return {};
    return model_->Paths().WriteDir + "standin-" + model_->Chips().Chip().Name + ".hex";
}

void RuntimeSession::PlaceSelectedChip() {
    if (!standIn_ || !model_->Chips().IsChipSelected()) return;
    const ChipRecord& chip = model_->Chips().Chip();
    if (chip.Name == standInChip_) return;
    const std::string dir = model_->Paths().WriteDir;
    if (!standInChip_.empty()) standIn_->dumpHex(dir + "standin-" + standInChip_ + ".hex");
    standIn_->chip() = sim::SimChip(sim::ChipShape::FromRecord(chip));
    standInChip_ = chip.Name;
    const std::string file = StandInFile();
    if (FileExists(file)) standIn_->loadHex(file);
}

void RuntimeSession::Close() {
    if (standIn_) {
        const std::string file = StandInFile();
        if (!file.empty()) standIn_->dumpHex(file);
    }
    standIn_ = nullptr;
    if (port_) port_->close();
}

} // namespace bw
