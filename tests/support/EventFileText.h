#pragma once

#include <map>
#include <string>

namespace kora::test {

// The text of an event file with the usual eight values, any of which can be changed
// or left out (an empty optional value name in `omit`).
struct EventFileText {
    std::string station = "Station 1";
    std::string startDate = "20040315";
    std::string startTime = "20:15";
    std::string endDate = "20040315";
    std::string endTime = "21:00";
    std::string title = "News";
    std::string description = "The news of the day";
    std::string rfChannel = "1101,28106";
    std::string omit;       // name of a value element to leave out
    std::string afterEvent; // text placed after the event element
    std::string afterRoot;  // text placed after the root element
    std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    std::string Element(const std::string& name, const std::string& value) const {
        return name == omit ? std::string() : "    <" + name + ">" + value + "</" + name + ">\n";
    }

    std::string Text() const {
        return prolog + "<tvpi>\n  <event>\n" + Element("station", station) +
               Element("start-date", startDate) + Element("start-time", startTime) +
               Element("end-date", endDate) + Element("end-time", endTime) +
               Element("program-title", title) + Element("program-description", description) +
               Element("rf-channel", rfChannel) + "  </event>" + afterEvent + "\n</tvpi>" +
               afterRoot + "\n";
    }
};

} // namespace kora::test
