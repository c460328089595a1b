#include "games/rozadove/RozadoVeBook.h"

namespace devserver::rozadove {

// The book lives in the store; the module attaches it and catches it up every second, so that a
// score is drawn at kick-off and a match settles when its final whistle goes (the requests catch
// up as well, so a reply is never behind).
class RozadoVeModule : public GameModule {
  public:
    explicit RozadoVeModule(Services& services) : _mServices(services), _mBook(services) {}

    void UpgradeSchema(Database& db) override { PrepareBook(db); }
    void AddRoutes(Router& router) override { _mBook.AddRoutes(router); }
    std::vector<OperatorForm> OperatorForms() override { return rozadove::OperatorForms(); }
    std::string OperatorSection(Services& services) override {
        return _mBook.OperatorSection(services.db, services.now());
    }
    void Tick(GameTime now) override {
        if (now.Seconds() == _mTickedSecond) return;
        _mTickedSecond = now.Seconds();
        auto lock = _mServices.db.Lock();
        _mBook.CatchUp(_mServices.db, now.Seconds());
    }

  private:
    Services& _mServices;
    RozadoVeBook _mBook;
    std::int64_t _mTickedSecond = 0;
};

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<RozadoVeModule>(services);
}

}  // namespace devserver::rozadove
