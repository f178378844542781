/*
 * Finds DV camcorders on the FireWire buses and drives their tape transport over AV/C. camcorders
 * reads the port list once, scans each port's nodes for AV/C units with a VCR subunit, and wraps
 * each unit in a FireWireDeck that holds its port, node and GUID. Every deck call opens a fresh
 * raw1394 handle on its port and first finds the GUID again, updating the node when it has moved.
 * Only then does it send commands or read the time code. The picture comes from a dv1394src
 * element selected by the same GUID.
 */
#include "FireWireDecks.h"

#include "DvDeck.h"
#include "DvTimecode.h"
#include "GstUtil.h"

#include <QByteArray>

#include <memory>

#ifdef FW_HAVE_AVC1394
#include <libavc1394/avc1394.h>
#include <libavc1394/avc1394_vcr.h>
#include <libavc1394/rom1394.h>
#include <libraw1394/raw1394.h>
#endif

namespace firewire {

#ifdef FW_HAVE_AVC1394

namespace {

// A raw1394 handle bound to one port, closed on scope exit.
class Handle {
public:
    explicit Handle(int port)
        : m_handle(raw1394_new_handle_on_port(port))
    {
    }
    ~Handle()
    {
        if (m_handle)
            raw1394_destroy_handle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    raw1394handle_t get() const { return m_handle; }

private:
    raw1394handle_t m_handle;
};

// Every command is a control request addressed to the first VCR subunit; mode ORs the opcode and
// operand into it.
constexpr quadlet_t kControl
    = AVC1394_CTYPE_CONTROL | AVC1394_SUBUNIT_TYPE_VCR | AVC1394_SUBUNIT_ID_0;

// A camcorder at a node of a port, found again by its GUID when the bus was
// reset in between.
class FireWireDeck : public DvDeck {
public:
    FireWireDeck(int port, int node, quint64 guid)
        : m_port(port)
        , m_node(node)
        , m_guid(guid)
    {
    }

    // Sends the AV/C command or commands for the deck command, and sends nothing for ReadState or
    // unknown values. Either way it returns the transport state read back afterwards. The result
    // is NoDevice when the port cannot be opened or the GUID is no longer on the bus.
    int mode(int command) override
    {
        Handle h(m_port);
        if (!h.get() || !locate(h))
            return NoDevice;
        const nodeid_t node = static_cast<nodeid_t>(0xffc0 | m_node);
        auto send = [&](quadlet_t c) { return avc1394_send_command(h.get(), node, kControl | c); };
        switch (command) {
        case ReadState:
            break;
        case Play:
            send(AVC1394_VCR_COMMAND_PLAY | AVC1394_VCR_OPERAND_PLAY_FORWARD);
            break;
        case Stop:
            send(AVC1394_VCR_COMMAND_WIND | AVC1394_VCR_OPERAND_WIND_STOP);
            break;
        case Pause:
            send(AVC1394_VCR_COMMAND_PLAY | AVC1394_VCR_OPERAND_PLAY_FORWARD_PAUSE);
            break;
        case Wind:
            send(AVC1394_VCR_COMMAND_WIND | AVC1394_VCR_OPERAND_WIND_FAST_FORWARD);
            break;
        case Rewind:
            send(AVC1394_VCR_COMMAND_WIND | AVC1394_VCR_OPERAND_WIND_REWIND);
            break;
        case Record:
            send(AVC1394_VCR_COMMAND_RECORD | AVC1394_VCR_OPERAND_RECORD_RECORD);
            break;
        case RecordFrame: // AV/C has no single-frame record: record, then pause at once
            send(AVC1394_VCR_COMMAND_RECORD | AVC1394_VCR_OPERAND_RECORD_RECORD);
            send(AVC1394_VCR_COMMAND_RECORD | AVC1394_VCR_OPERAND_RECORD_PAUSE);
            break;
        case RecordPause:
            send(AVC1394_VCR_COMMAND_RECORD | AVC1394_VCR_OPERAND_RECORD_PAUSE);
            break;
        case FrameForward:
            send(AVC1394_VCR_COMMAND_PLAY | AVC1394_VCR_OPERAND_PLAY_NEXT_FRAME);
            break;
        case FrameBack:
            send(AVC1394_VCR_COMMAND_PLAY | AVC1394_VCR_OPERAND_PLAY_PREVIOUS_FRAME);
            break;
        default:
            break;
        }
        return stateOf(avc1394_vcr_status(h.get(), node));
    }

    quint32 timecode() override
    {
        Handle h(m_port);
        if (!h.get() || !locate(h))
            return 0;
        char text[16] = {};
        if (avc1394_vcr_get_timecode2(h.get(), static_cast<nodeid_t>(0xffc0 | m_node), text) < 0)
            return 0;
        // "HH:MM:SS:FF" -> 0xHHMMSSFF
        quint32 bcd = 0;
        // Keeps only the digits of the first 11 characters and packs each into one nibble, so
        // "00:02:34:16" becomes 0x00023416. A failed read or a lost device gives 0.
        for (const char c : QByteArray(text).left(11)) {
            if (c >= '0' && c <= '9')
                bcd = (bcd << 4) | quint32(c - '0');
        }
        return bcd;
    }

    GstElement *createSource(QString *error) override
    {
        GstElement *source = gstutil::make("dv1394src", error);
        if (source)
            g_object_set(source, "guid", static_cast<guint64>(m_guid), nullptr);
        return source;
    }

private:
    // After a bus reset the node numbers may change: find the GUID again.
    bool locate(const Handle &h)
    {
        // The stored node is tried first. Only when its GUID differs are all nodes scanned, and
        // the node found is kept for later calls.
        if (rom1394_get_guid(h.get(), static_cast<nodeid_t>(0xffc0 | m_node)) == m_guid)
            return true;
        const int nodes = raw1394_get_nodecount(h.get());
        for (int n = 0; n < nodes; ++n) {
            if (rom1394_get_guid(h.get(), static_cast<nodeid_t>(0xffc0 | n)) == m_guid) {
                m_node = n;
                return true;
            }
        }
        return false;
    }

    static int stateOf(quadlet_t status)
    {
        // A zero status is taken as no device.
        if (status == 0)
            return NoDevice;
        // The transport state is the opcode in bits 8 to 15, and the operand in the low byte tells
        // pause from run and fast forward from rewind. Any other wind operand or opcode counts as
        // Stopped.
        const quadlet_t opcode = status & 0xFF00u;
        const quadlet_t operand = status & 0xFFu;
        switch (opcode) {
        case AVC1394_VCR_RESPONSE_TRANSPORT_STATE_LOAD_MEDIUM:
            return NoTape;
        case AVC1394_VCR_RESPONSE_TRANSPORT_STATE_RECORD:
            return operand == AVC1394_VCR_OPERAND_RECORD_PAUSE ? RecordPaused : Recording;
        case AVC1394_VCR_RESPONSE_TRANSPORT_STATE_PLAY:
            return operand == AVC1394_VCR_OPERAND_PLAY_FORWARD_PAUSE ? Paused : Playing;
        case AVC1394_VCR_RESPONSE_TRANSPORT_STATE_WIND:
            if (operand == AVC1394_VCR_OPERAND_WIND_FAST_FORWARD)
                return Winding;
            if (operand == AVC1394_VCR_OPERAND_WIND_REWIND)
                return Rewinding;
            return Stopped;
        default:
            return Stopped;
        }
    }

    int m_port;
    int m_node;
    quint64 m_guid;
};

} // namespace

std::vector<CaptureDevice> camcorders()
{
    std::vector<CaptureDevice> found;
    // This handle is bound to no port and only serves to read the port list; it is destroyed
    // before the ports are opened one by one.
    raw1394handle_t probe = raw1394_new_handle();
    if (!probe)
        return found; // no FireWire support in this system
    struct raw1394_portinfo ports[16];
    const int portCount = raw1394_get_port_info(probe, ports, 16);
    raw1394_destroy_handle(probe);
    // At most 16 ports are looked at, the size of the array; a negative count gives no iteration.
    for (int port = 0; port < qMin(portCount, 16); ++port) {
        Handle h(port);
        if (!h.get())
            continue;
        const int nodes = raw1394_get_nodecount(h.get());
        for (int n = 0; n < nodes; ++n) {
            const auto node = static_cast<nodeid_t>(0xffc0 | n);
            rom1394_directory dir;
            if (rom1394_get_directory(h.get(), node, &dir) < 0)
                continue;
            const bool avc = rom1394_get_node_type(&dir) == ROM1394_NODE_TYPE_AVC;
            // The label is copied into a QString before rom1394_free_directory releases the
            // directory.
            const QString label = dir.label ? QString::fromUtf8(dir.label) : QString();
            rom1394_free_directory(&dir);
            // Only AV/C units with a tape (VCR) subunit become devices.
            if (!avc || !avc1394_check_subunit_type(h.get(), node, AVC1394_SUBUNIT_TYPE_VCR))
                continue;
            const quint64 guid = rom1394_get_guid(h.get(), node);
            CaptureDevice device;
            // Identical models still get distinct names because the GUID is appended as 16
            // hexadecimal digits.
            device.name = (label.isEmpty() ? QStringLiteral("DV camcorder") : label)
                + QStringLiteral(" (FireWire %1)").arg(guid, 16, 16, QLatin1Char('0'));
            device.kind = CaptureDevice::FireWireCamcorder;
            device.inputs = { QStringLiteral("DV") };
            device.deck = std::make_shared<FireWireDeck>(port, n, guid);
            found.push_back(std::move(device));
        }
    }
    return found;
}

#else

// Built without the FireWire libraries, so no camcorders are listed.
std::vector<CaptureDevice> camcorders()
{
    return {};
}

#endif

} // namespace firewire
