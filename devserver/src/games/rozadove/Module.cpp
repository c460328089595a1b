#include "games/rozadove/RozadoVeBook.h"

namespace devserver::rozadove {

// The book lives in the store; the module attaches it and settles each match when its final
// whistle goes (the requests settle what is due as well, so a reply is never behind).
class RozadoVeModule : public GameModule {
  public:
    explicit RozadoVeModule(Services& services) : _mServices(services) {}

    void UpgradeSchema(Database& db) override { PrepareBook(db); }
    void AddRoutes(Router& router) override { AddRozadoVeRoutes(router); }
    std::vector<OperatorForm> OperatorForms() override { return rozadove::OperatorForms(); }
    std::string OperatorSection(Services& services) override {
        return rozadove::OperatorSection(services.db, services.options.seed, services.now());
    }
    void Tick(GameTime now) override {
        if (now.Seconds() == _mTickedSecond) return;
        _mTickedSecond = now.Seconds();
        auto lock = _mServices.db.Lock();
        SettleDueMatches(_mServices.db, _mServices.options.seed, now.Seconds());
    }

  private:
    Services& _mServices;
    std::int64_t _mTickedSecond = 0;
};

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<RozadoVeModule>(services);
}

}  // namespace devserver::rozadove
